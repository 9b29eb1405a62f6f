/*
 * Registers the "Play" and "Stop" keywords for playable resources. While parsing, it calls Play or
 * Stop as soon as either keyword is read, then checks the bracketed command that follows. Every
 * other token goes to CF_Ressource's parser.
 */
#include "QUIMCommon/NVQ/CF_Playable.h"

#include "QUIMCommon/NVQ/ElementKeywords.h"
#include "QUIMCommon/NVQ/TokenTable.h"

namespace NVQ {

uint16_t CF_Playable::s_classToken = 0;
uint16_t CF_Playable::s_play = 0;
uint16_t CF_Playable::s_stop = 0;

void CF_Playable::RegisterKeywords() {
    // The class token doubles as the once-only guard for both keywords.
    if (s_classToken != 0) return;
    s_classToken = GetClassToken();
    RegisterKeyword(s_play, "Play", 255, 0, 0);
    RegisterKeyword(s_stop, "Stop", 255, 0, 0);
}

TokenPtr CF_Playable::Extract(const TokenSequence& tokens, TokenPtr* pos, TokenPtr* end, IContext* context) {
    if (*pos < *end) {
        const uint16_t type = TokenTable::TypeOf(**pos);
        if (IsKeyword(type, s_play) || IsKeyword(type, s_stop)) {
            if (IsKeyword(type, s_play))
                Play();
            else
                Stop();
            // The keyword is passed over on a copy, so the caller's *pos is left unchanged.
            TokenPtr p = *pos + 1;
            return ExtractCommandBrackets(tokens, &p, end);
        }
    }
    return CF_Ressource::Extract(tokens, pos, end, context);
}

} // namespace NVQ
