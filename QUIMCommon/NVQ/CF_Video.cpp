/*
 * Plays and stops a video resource through the global g_Player; RegisterKeywords records the class
 * token once.
 */
#include "QUIMCommon/NVQ/CF_Video.h"

#include "player/QUIMPlayer.h"

namespace NVQ {

uint16_t CF_Video::s_classToken = 0;

void CF_Video::RegisterKeywords() {
    if (s_classToken == 0) s_classToken = GetClassToken();
}

bool CF_Video::Play() {
    return g_Player.PlayVideo(ResolvePath().c_str());
}

bool CF_Video::Stop() {
    return g_Player.StopVideo();
}

} // namespace NVQ
