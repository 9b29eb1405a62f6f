// The replay's pylon table: each used slot a pylon at its recorded pose, its scenery object hidden.
#include "race/replay/ReplayApply.h"

#include "engine/scenery/Scenario.h"
#include "race/pylons/Pylons.h"

#include <cstring>

namespace {

// The hidden word of the scenery object a pylon stands for; null outside the loaded lists.
int16_t* HiddenWord(int16_t source, int32_t index) {
    if (index < 0) return nullptr;
    if (source == 0)
        return size_t(index) < TrackObjects.size() ? &TrackObjects[size_t(index)].hidden : nullptr;
    return size_t(index) < ObjPositions.size() ? &ObjPositions[size_t(index)].hidden : nullptr;
}

// The object type of a scenery object, or null.
const ObjectType* TypeOf(int16_t source, int32_t index) {
    const int16_t type = source == 0 ? TrackObjects[size_t(index)].type : ObjPositions[size_t(index)].type;
    return type >= 0 && size_t(type) < ObjectTypes.size() ? &ObjectTypes[size_t(type)] : nullptr;
}

} // namespace

void ApplyReplayPylons(const ReplayPylonSample& sample) {
    // Objects whose pylon is gone or stands for another object now are shown again first, so that an
    // object a later slot still holds is hidden again below.
    for (int32_t i = 0; i < kMaxPylons && i < kReplaySlots; ++i) {
        const Pylon& p = PylonState[i];
        const PylonSlotSample& s = sample.Slots[i];
        if (p.state == 0) continue;
        const int16_t source = s.Reference >= 0 ? 0 : 1;
        const int32_t index = s.Reference >= 0 ? s.Reference : ~s.Reference;
        if (s.State != 0 && p.source == source && p.objectIndex == index) continue;
        if (int16_t* hidden = HiddenWord(p.source, p.objectIndex)) *hidden = 0;
    }
    PylonCount = 0;
    for (int32_t i = 0; i < kMaxPylons && i < kReplaySlots; ++i) {
        Pylon& p = PylonState[i];
        const PylonSlotSample& s = sample.Slots[i];
        const int16_t source = s.Reference >= 0 ? 0 : 1;
        const int32_t index = s.Reference >= 0 ? s.Reference : ~s.Reference;
        int16_t* hidden = s.State != 0 ? HiddenWord(source, index) : nullptr;
        if (!hidden) {
            p = Pylon{};
            continue;
        }
        if (p.state == 0 || p.source != source || p.objectIndex != index) {
            p = Pylon{};
            p.source = source;
            p.objectIndex = index;
            if (const ObjectType* type = TypeOf(source, index)) {
                p.kind = type->kickClass;
                p.modelIndex = int16_t(type->slot);
            }
        }
        p.state = 1;
        p.resting = s.State == 2 ? 1 : 0;
        std::memcpy(p.position, s.Position, sizeof p.position);
        std::memcpy(p.previousPosition, s.Position, sizeof p.previousPosition);
        std::memcpy(p.rotation, s.Frame, sizeof p.rotation);
        p.shadow = s.Shadow;
        p.shadowFlag = s.Shadow >= 0.5f ? 1 : 0;
        *hidden = 1;
        ++PylonCount;
    }
}
