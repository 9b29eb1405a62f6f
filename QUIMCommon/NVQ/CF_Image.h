#pragma once
// An element that shows a bitmap resource by name, scaled to its size or not. It can host a menu car
// viewer, which its "ExecEngine" commands drive.
#include "QUIMCommon/NVQ/CF_AbstractBitmapped.h"
#include "engine/scenery/MenuCarViewer.h"

#include <string>

namespace NVQ {

class CF_Image : public CF_AbstractBitmapped, public ViewerElement {
    NVQ_OBJECT_CLASS(CF_Image)

public:
    CF_Image() = default;
    // Every member but the car viewer, which stays the original's.
    CF_Image(const CF_Image& other);
    CF_Image& operator=(const CF_Image&) = delete;
    // Unloads a car viewer the image holds.
    ~CF_Image() override;

    // No bitmap, scaling on, the car viewer unloaded and cleared, then the bitmapped reset.
    void Reset() override;
    // The bitmapped properties, then "Bitmap" when named and "BitmapSkalieren" always.
    std::ostream& WriteProperties(std::ostream& os, int indent) override;
    // "Bitmap", "BitmapSkalieren", and "ExecEngine" (a car viewer command, run at once and not stored).
    TokenPtr Extract(const TokenSequence& tokens, TokenPtr* pos, TokenPtr* end, IContext* context) override;
    void RegisterKeywords() override;
    // The bitmapped members, and the bitmap name and scaling of another image (not its car viewer).
    CF_NamedObject& AssignFrom(const CF_NamedObject& other) override;
    // A renamed bitmap resource: the bitmap name follows. Then the script owner's renaming.
    bool RenameReferences(const std::string& oldName, const std::string& newName) override;

    virtual void SetBitmap(const std::string& name) { m_bitmap = name; }
    virtual std::string GetBitmap() const { return m_bitmap; }
    // The car viewer's engine data and the size it renders at (the element's size).
    void SetCarViewer(ViewerRecord* viewer) override { m_carViewer = viewer; }
    ViewerRecord* GetCarViewer() const override { return m_carViewer; }
    void GetPixelSize(float* width, float* height) const override {
        const tCTriple<float> size = GetSize();
        *width = size.x;
        *height = size.y;
    }
    virtual void SetBitmapScaling(bool on) { m_bitmapScaling = on; }
    virtual bool GetBitmapScaling() const { return m_bitmapScaling != 0; }

    static uint16_t ClassToken() { return s_classToken; }

private:
    void UnloadCarViewer();

    std::string m_bitmap;
    uint8_t m_bitmapScaling = 1;
    ViewerRecord* m_carViewer = nullptr; // owned

    static uint16_t s_classToken;
    static uint16_t s_bitmapSkalieren;
    static uint16_t s_execEngine;
};

} // namespace NVQ
