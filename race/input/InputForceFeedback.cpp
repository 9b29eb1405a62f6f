// Force feedback of a slot's device: a constant force on the X axis for the steering feedback and a sine
// for the rumble, with the device's own auto-centring off while they play.
#include "race/input/InputPoll.h"

#include <algorithm>
#include <cmath>

namespace {

// A 0.1 s period, which gives a 10 Hz rumble.
constexpr DWORD kSinePeriodMicros = 100000;

void SetAutoCenter(IDirectInputDevice8* device, bool on) {
    // DIPROP_AUTOCENTER can only be set while the device is unacquired, hence the unacquire and
    // reacquire around it.
    device->Unacquire();
    SetDeviceDword(device, DIPROP_AUTOCENTER, on ? DIPROPAUTOCENTER_ON : DIPROPAUTOCENTER_OFF);
    device->Acquire();
}

// An effect on the X axis alone, infinite, at full gain.
IDirectInputEffect* CreateEffect(IDirectInputDevice8* device, REFGUID type, LONG direction, DWORD paramSize,
                                 void* params) {
    // The X axis is named by its offset in the joystick data format, so only steering is driven.
    // The arrays live only for the CreateEffect call.
    DWORD axis = DIJOFS_X;
    LONG directions[1] = {direction};
    DIEFFECT effect{};
    effect.dwSize = sizeof effect;
    effect.dwFlags = DIEFF_CARTESIAN | DIEFF_OBJECTOFFSETS;
    effect.dwDuration = INFINITE;
    effect.dwSamplePeriod = 0;
    effect.dwGain = DI_FFNOMINALMAX;
    effect.dwTriggerButton = DIEB_NOTRIGGER;
    effect.cAxes = 1;
    effect.rgdwAxes = &axis;
    effect.rglDirection = directions;
    effect.lpEnvelope = nullptr;
    effect.cbTypeSpecificParams = paramSize;
    effect.lpvTypeSpecificParams = params;
    effect.dwStartDelay = 0;
    IDirectInputEffect* out = nullptr;
    if (FAILED(device->CreateEffect(type, &effect, &out, nullptr))) return nullptr;
    return out;
}

void Release(IDirectInputEffect*& effect) {
    if (!effect) return;
    effect->Release();
    effect = nullptr;
}

void SetUp(InputDevice& d) {
    // Auto-centring goes off before the effects start, so it does not fight the steering force.
    SetAutoCenter(d.device, false);
    if (!d.constantEffect) {
        DICONSTANTFORCE force{0};
        d.constantEffect = CreateEffect(d.device, GUID_ConstantForce, 0, sizeof force, &force);
        // Without the constant force, UseFF is cleared. UpdateForceFeedback then skips SendForces,
        // and on the next frame it takes the teardown path, which turns auto-centring back on.
        if (!d.constantEffect)
            d.active.UseFF = 0;
        else
            d.constantEffect->Start(INFINITE, 0);
    }
    if (!d.sineEffect) {
        DIPERIODIC sine{0, 0, 0, kSinePeriodMicros};
        d.sineEffect = CreateEffect(d.device, GUID_Sine, 1, sizeof sine, &sine);
        // A missing sine effect only loses the rumble.
        if (d.sineEffect) d.sineEffect->Start(INFINITE, 0);
    }
    // Both values start at zero, so the first SendForces starts from rest.
    d.steeringForce = d.sentSteeringForce = 0.0f;
    d.rumbleLevel = d.sentRumbleLevel = 0.0f;
    d.ffActive = 1;
}

void RestartIfStopped(IDirectInputEffect* effect) {
    DWORD status = 0;
    // Restarts an effect whose status reads as not playing.
    if (effect && effect->GetEffectStatus(&status) == DI_OK && !(status & DIEGES_PLAYING))
        effect->Start(INFINITE, 0);
}

// v limited to lo..hi; NaN counts as 0.
float Limit(float v, float lo, float hi) {
    return std::isnan(v) ? 0.0f : std::clamp(v, lo, hi);
}

void SendForces(InputDevice& d) {
    // Both effects are restarted each frame if they have stopped.
    RestartIfStopped(d.constantEffect);
    RestartIfStopped(d.sineEffect);

    d.steeringForce = Limit(d.steeringForce, -1.0f, 1.0f);
    d.sentSteeringForce = d.steeringForce;
    if (d.constantEffect) {
        // The steering force is sent every frame at 10000 per unit, the DirectInput nominal
        // maximum: 0.25 gives 2500.
        DICONSTANTFORCE force{LONG(d.steeringForce * 10000.0f)};
        LONG direction[1] = {1};
        DIEFFECT effect{};
        effect.dwSize = sizeof effect;
        effect.cAxes = 1;
        effect.rglDirection = direction;
        effect.cbTypeSpecificParams = sizeof force;
        effect.lpvTypeSpecificParams = &force;
        d.constantEffect->SetParameters(&effect, DIEP_TYPESPECIFICPARAMS | DIEP_DIRECTION);
    }

    d.rumbleLevel = Limit(d.rumbleLevel, 0.0f, 1.0f);
    // Rumble is only sent when the level has changed: 0.5 gives a magnitude of 5000.
    if (d.rumbleLevel == d.sentRumbleLevel) return;
    d.sentRumbleLevel = d.rumbleLevel;
    if (d.sineEffect) {
        DIPERIODIC sine{DWORD(d.rumbleLevel * 10000.0f), 0, 0, kSinePeriodMicros};
        DIEFFECT effect{};
        effect.dwSize = sizeof effect;
        effect.cbTypeSpecificParams = sizeof sine;
        effect.lpvTypeSpecificParams = &sine;
        d.sineEffect->SetParameters(&effect, DIEP_TYPESPECIFICPARAMS);
    }
}

} // namespace

void UpdateForceFeedback(InputDevice& d) {
    // Turning UseFF off undoes the setup once: auto-centring comes back, both effects are released
    // and ffActive is cleared.
    if (!d.active.UseFF) {
        if (!d.ffActive) return;
        SetAutoCenter(d.device, true);
        Release(d.constantEffect);
        Release(d.sineEffect);
        d.ffActive = 0;
        return;
    }
    if (!d.ffActive) SetUp(d);
    // UseFF is checked again because SetUp clears it when the constant force cannot be created.
    if (d.active.UseFF) SendForces(d);
}
