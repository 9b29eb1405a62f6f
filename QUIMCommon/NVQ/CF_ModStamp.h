#pragma once
// When and by whom something was created or changed: a local time text ("05.03.2026 09:04:07") and the
// user name. Written as "name( \"time\", \"user\" );"; both texts empty means never stamped.
#include "QUIMCommon/NVQ/CF_Property.h"

#include <string>

namespace NVQ {

class CF_ModStamp : public CF_Property {
    NVQ_OBJECT_CLASS(CF_ModStamp)

public:
    CF_ModStamp() = default;
    CF_ModStamp(const CF_ModStamp&) = default;
    CF_ModStamp& operator=(const CF_ModStamp&) = default;

    void Reset() override;
    CF_NamedObject& AssignFrom(const CF_NamedObject& other) override;
    void RegisterKeywords() override;
    // string "," string; a failure keeps the texts read before it.
    TokenPtr ExtractValue(const TokenSequence& tokens, TokenPtr p, TokenPtr end, IContext* context) override;
    int GetValueKind() const override { return 1; }

    // StampTime, then StampUser.
    virtual void StampNow();
    // time = the local time as "DD.MM.YYYY hh:mm:ss".
    virtual void StampTime();
    // user = the user name of the running program, or "" when it cannot be read.
    virtual void StampUser();

    // Equal when the time and user texts are equal; the names are not compared.
    bool operator==(const CF_ModStamp& other) const { return time == other.time && user == other.user; }
    bool operator!=(const CF_ModStamp& other) const { return !(*this == other); }

    std::string time;
    std::string user;

protected:
    void WriteValue(std::ostream& os) override;

private:
    static uint16_t s_classToken;
};

} // namespace NVQ
