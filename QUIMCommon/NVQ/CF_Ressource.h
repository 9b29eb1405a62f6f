#pragma once
// The base of the resources that the project declares (bitmaps, fonts, sounds, videos): a path ("Pfad") as
// written, and the bookkeeping of loading it. "Load();" and "Unload();" run when they are read, in the
// project text and in scripts.
//
// Copies never share what a resource has loaded: a copy starts unloaded, and an assignment keeps the
// target's own handle (marking it for a reload when the path or a load parameter changed).
#include "QUIMCommon/NVQ/CF_NamedObject.h"

#include <cstdint>
#include <string>

namespace NVQ {

class CF_Ressource : public CF_NamedObject {
    NVQ_OBJECT_CLASS(CF_Ressource)

public:
    CF_Ressource() = default;
    // The name part and the path; nothing loaded, no attempt, no reset pending.
    CF_Ressource(const CF_Ressource& other);
    CF_Ressource& operator=(const CF_Ressource&) = delete;

    // Clears the path, both flags and the attempts, then the name part.
    void Reset() override;
    // The name part's properties, then "Pfad" always.
    std::ostream& WriteProperties(std::ostream& os, int indent) override;
    // "Pfad", and the commands "Load" and "Unload" (run at once, then "(" ")" ";" stepped over).
    TokenPtr Extract(const TokenSequence& tokens, TokenPtr* pos, TokenPtr* end, IContext* context) override;
    void RegisterKeywords() override;
    // From another resource: the path. A changed path sets reset-pending; the handle, the loaded flag and
    // the attempts stay this resource's.
    CF_NamedObject& AssignFrom(const CF_NamedObject& other) override;

    // Nothing here: false.
    virtual bool Load() { return false; }
    virtual bool Unload() { return false; }
    // The path resolved against the project (see ResolveProjectPath); the path unchanged when the parent is
    // not the project.
    virtual std::string ResolvePath() const;

    std::string GetPfad() const { return m_pfad; }
    void SetPfad(const std::string& path) { m_pfad = path; }
    bool IsResetPending() const { return m_resetPending != 0; }
    void SetResetPending(bool pending) { m_resetPending = pending; }
    bool IsLoaded() const { return m_loaded != 0; }
    void SetLoaded(bool loaded) { m_loaded = loaded; }
    int32_t GetLoadAttempts() const { return m_loadAttempts; }
    void SetLoadAttempts(int32_t attempts) { m_loadAttempts = attempts; }

    static uint16_t ClassToken() { return s_classToken; }

protected:
    // Clears reset-pending, loaded and the attempts (after the handle was dropped).
    void ClearLoadState();

private:
    uint8_t m_resetPending = 0;
    uint8_t m_loaded = 0;
    std::string m_pfad;
    int32_t m_loadAttempts = 0;

    static uint16_t s_classToken;
    static uint16_t s_pfad;
    static uint16_t s_load;
    static uint16_t s_unload;
};

} // namespace NVQ
