#pragma once
// The program's one Direct3D device and what lives as long as it: presentation parameters, depth format,
// standard textures, cube textures, scene begin/end with Present and lost-device recovery.
#include "engine/EngineServices.h"
#include "platform/d3d8/D3D8.h"

#include <cstdint>

extern IDirect3D8* g_Direct3D;
extern IDirect3DDevice8* g_Device;
extern D3DPRESENT_PARAMETERS g_PresentParams; // kept for Reset
extern D3DFORMAT g_DepthFormat;
extern uint8_t g_HasStencil;         // the depth format is D24S8
extern uint8_t g_LowVideoMemory;     // local video memory not known to exceed 32 MB
extern uint8_t g_MipCubeSupported;   // the device mip-maps cube textures
extern uint32_t g_WorldVertexShader; // 0 when creation failed
extern uint8_t g_InScene;            // BeginScene called, EndScene not yet
extern uint8_t g_ResetFailed;        // shutdown then skips the unbinding and shows a message
extern uint32_t g_SceneTimes[3];     // milliseconds of the last BeginScene, EndScene and Present
// The front end's engine-frame flag, cleared after every Present.
extern uint8_t EngineFrameFlag;

// Standard textures from "stdstuff".
extern IDirect3DTexture8* g_TexFont1;
extern IDirect3DTexture8* g_TexFont1Big;
extern IDirect3DTexture8* g_TexArrows;
extern IDirect3DTexture8* g_TexNeedles;
extern IDirect3DTexture8* g_TexRangeFog;
extern IDirect3DTexture8* g_TexWhite;
extern IDirect3DTexture8* g_TexSkid;
extern IDirect3DTexture8* g_TexParticle;
extern IDirect3DTexture8* g_TexCarShadow;

extern IDirect3DCubeTexture8* g_CubeSky;
extern IDirect3DCubeTexture8* g_CubeEnv;
extern IDirect3DCubeTexture8* g_CubeObject;

// Stream 0: position FLOAT3, diffuse D3DCOLOR, texture coordinates FLOAT2 and FLOAT3 (the 36-byte world
// vertex of g_WorldVB).
extern const DWORD g_WorldVertexDecl[];

bool InitDirect3D();
// The standard textures from "stdstuff", as the device set-up loads them.
void LoadStdTextures();
void ShutdownDirect3D();
// The per-frame device test: true when the device can be used this frame. False while it is lost, after a
// failed Reset (the quit flag is set) and also after a successful one (that frame is skipped).
bool HandleLostDevice();
void BeginSceneOnce();
void EndFrameAndPresent();
// The frame in progress cannot look like the last one shown (the race or replay runs): the renderer need not
// compare it with that one.
void FrameWillNotRepeat();

// CreateVertexShader with usage 0; 0 on failure.
uint32_t CreateShaderFromDecl(const DWORD* function, const DWORD* declaration);
void CreateWorldVertexShader();
