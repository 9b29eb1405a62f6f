#pragma once
// Multimedia streaming in the DirectShow shape: a multimedia stream reads a media file and hands its primary
// video stream to DirectDraw surfaces and its primary audio stream to memory buffers, one sample at a time,
// each Update decoding synchronously on the caller's thread. Created with CoCreateInstance
// (CLSID_AMMultiMediaStream, CLSID_AMAudioData; platform/Com.h).
#include "platform/Unknown.h"
#include "platform/WinNls.h"
#include "platform/dsound/DSound.h"
#include "platform/media/DDraw.h"

using MSPID = GUID;
using REFMSPID = const MSPID&;
using STREAM_TIME = int64_t; // 100-nanosecond units

enum STREAM_TYPE { STREAMTYPE_READ = 0, STREAMTYPE_WRITE = 1, STREAMTYPE_TRANSFORM = 2 };
enum STREAM_STATE { STREAMSTATE_STOP = 0, STREAMSTATE_RUN = 1 };

// Initialize
constexpr DWORD AMMSF_NOGRAPHTHREAD = 0x1;
// AddMediaStream
constexpr DWORD AMMSF_ADDDEFAULTRENDERER = 0x1;
constexpr DWORD AMMSF_CREATEPEER = 0x2;
// OpenFile
constexpr DWORD AMMSF_RENDERTOEXISTING = 0x0;
constexpr DWORD AMMSF_RENDERALLSTREAMS = 0x1;
constexpr DWORD AMMSF_NORENDER = 0x2;
constexpr DWORD AMMSF_NOCLOCK = 0x4;
constexpr DWORD AMMSF_RUN = 0x8;
// IDirectDrawMediaStream::CreateSample
constexpr DWORD DDSFF_PROGRESSIVERENDER = 0x1;

constexpr HRESULT MS_S_PENDING = 0x00040001;
constexpr HRESULT MS_S_NOUPDATE = 0x00040002;
constexpr HRESULT MS_S_ENDOFSTREAM = 0x00040003;
constexpr HRESULT MS_E_SAMPLEALLOC = static_cast<HRESULT>(0x80040401u);
constexpr HRESULT MS_E_PURPOSEID = static_cast<HRESULT>(0x80040402u);
constexpr HRESULT MS_E_NOSTREAM = static_cast<HRESULT>(0x80040403u);
constexpr HRESULT MS_E_INCOMPATIBLE = static_cast<HRESULT>(0x80040405u);
constexpr HRESULT MS_E_BUSY = static_cast<HRESULT>(0x80040406u);
constexpr HRESULT MS_E_NOTINIT = static_cast<HRESULT>(0x80040407u);
constexpr HRESULT MS_E_SOURCEALREADYDEFINED = static_cast<HRESULT>(0x80040408u);
constexpr HRESULT MS_E_INVALIDSTREAMTYPE = static_cast<HRESULT>(0x80040409u);
constexpr HRESULT MS_E_NOTRUNNING = static_cast<HRESULT>(0x8004040Au);
// A file that is missing or cannot be read as media.
constexpr HRESULT VFW_E_NOT_FOUND = static_cast<HRESULT>(0x80040216u);
constexpr HRESULT VFW_E_CANNOT_RENDER = static_cast<HRESULT>(0x80040218u);
constexpr HRESULT VFW_E_INVALID_FILE_FORMAT = static_cast<HRESULT>(0x8004022Fu);
constexpr HRESULT VFW_E_UNKNOWN_FILE_TYPE = static_cast<HRESULT>(0x80040240u);
constexpr HRESULT VFW_E_UNSUPPORTED_STREAM = static_cast<HRESULT>(0x80040265u);

inline constexpr CLSID CLSID_AMMultiMediaStream = {
    0x49C47CE5, 0x9BA4, 0x11D0, {0x82, 0x12, 0x00, 0xC0, 0x4F, 0xC3, 0x2C, 0x45}};
inline constexpr CLSID CLSID_AMAudioData = {
    0xF2468580, 0xAF8A, 0x11D0, {0x82, 0x12, 0x00, 0xC0, 0x4F, 0xC3, 0x2C, 0x45}};
inline constexpr MSPID MSPID_PrimaryVideo = {
    0xA35FF56A, 0x9FDA, 0x11D0, {0x8F, 0xDF, 0x00, 0xC0, 0x4F, 0xD9, 0x18, 0x9D}};
inline constexpr MSPID MSPID_PrimaryAudio = {
    0xA35FF56B, 0x9FDA, 0x11D0, {0x8F, 0xDF, 0x00, 0xC0, 0x4F, 0xD9, 0x18, 0x9D}};
inline constexpr IID IID_IMultiMediaStream = {
    0xB502D1BC, 0x9A57, 0x11D0, {0x8F, 0xDE, 0x00, 0xC0, 0x4F, 0xD9, 0x18, 0x9D}};
inline constexpr IID IID_IMediaStream = {
    0xB502D1BD, 0x9A57, 0x11D0, {0x8F, 0xDE, 0x00, 0xC0, 0x4F, 0xD9, 0x18, 0x9D}};
inline constexpr IID IID_IStreamSample = {
    0xB502D1BE, 0x9A57, 0x11D0, {0x8F, 0xDE, 0x00, 0xC0, 0x4F, 0xD9, 0x18, 0x9D}};
inline constexpr IID IID_IAMMultiMediaStream = {
    0xBEBE595C, 0x9A6F, 0x11D0, {0x8F, 0xDE, 0x00, 0xC0, 0x4F, 0xD9, 0x18, 0x9D}};
inline constexpr IID IID_IDirectDrawMediaStream = {
    0xF4104FCE, 0x9A70, 0x11D0, {0x8F, 0xDE, 0x00, 0xC0, 0x4F, 0xD9, 0x18, 0x9D}};
inline constexpr IID IID_IDirectDrawStreamSample = {
    0xF4104FCF, 0x9A70, 0x11D0, {0x8F, 0xDE, 0x00, 0xC0, 0x4F, 0xD9, 0x18, 0x9D}};
inline constexpr IID IID_IAudioMediaStream = {
    0xF7537560, 0xA3BE, 0x11D0, {0x82, 0x12, 0x00, 0xC0, 0x4F, 0xC3, 0x2C, 0x45}};
inline constexpr IID IID_IAudioStreamSample = {
    0x345FEE00, 0xABA5, 0x11D0, {0x82, 0x12, 0x00, 0xC0, 0x4F, 0xC3, 0x2C, 0x45}};
inline constexpr IID IID_IMemoryData = {
    0x327FC560, 0xAF60, 0x11D0, {0x82, 0x12, 0x00, 0xC0, 0x4F, 0xC3, 0x2C, 0x45}};
inline constexpr IID IID_IAudioData = {
    0x54C719C0, 0xAF60, 0x11D0, {0x82, 0x12, 0x00, 0xC0, 0x4F, 0xC3, 0x2C, 0x45}};

struct IMediaStream;
struct IGraphBuilder;

struct IStreamSample : IUnknown {
    virtual HRESULT GetMediaStream(IMediaStream** mediaStream) = 0;
    // Decodes the next frame or chunk into the sample. Only synchronous updates (flags 0, no event, no
    // callback): S_OK, MS_S_ENDOFSTREAM after the last, MS_E_NOTRUNNING when the stream is not running.
    virtual HRESULT Update(DWORD flags, HANDLE event, void* apcFunction, uintptr_t apcData) = 0;
};

struct IMediaStream : IUnknown {};

struct IMultiMediaStream : IUnknown {
    virtual HRESULT GetMediaStream(REFMSPID purposeId, IMediaStream** mediaStream) = 0;
    virtual HRESULT SetState(STREAM_STATE newState) = 0;
};

struct IAMMultiMediaStream : IMultiMediaStream {
    virtual HRESULT Initialize(STREAM_TYPE type, DWORD flags, IGraphBuilder* filterGraph) = 0;
    virtual HRESULT AddMediaStream(IUnknown* streamObject, const MSPID* purposeId, DWORD flags,
                                   IMediaStream** newStream) = 0;
    virtual HRESULT OpenFile(LPCWSTR fileName, DWORD flags) = 0;
};

struct IDirectDrawStreamSample : IStreamSample {};

struct IDirectDrawMediaStream : IMediaStream {
    // The frame size and the 32-bit RGB format samples receive.
    virtual HRESULT GetFormat(DDSURFACEDESC* current, void** palette, DDSURFACEDESC* desired,
                              DWORD* flags) = 0;
    // A sample decoding into the rectangle of the surface (null: the frame size from the top left).
    virtual HRESULT CreateSample(IDirectDrawSurface* surface, const RECT* rect, DWORD flags,
                                 IDirectDrawStreamSample** sample) = 0;
};

struct IMemoryData : IUnknown {
    virtual HRESULT SetBuffer(DWORD size, BYTE* data, DWORD flags) = 0;
    virtual HRESULT GetInfo(DWORD* length, BYTE** data, DWORD* actualData) = 0;
    virtual HRESULT SetActual(DWORD actualData) = 0;
};

struct IAudioData : IMemoryData {
    virtual HRESULT GetFormat(WAVEFORMATEX* format) = 0;
    // PCM, 8 or 16 bits, 1 or 2 channels, any rate from 1000 to 192000 Hz.
    virtual HRESULT SetFormat(const WAVEFORMATEX* format) = 0;
};

struct IAudioStreamSample : IStreamSample {};

struct IAudioMediaStream : IMediaStream {
    // The file's sound as 16-bit PCM at its own rate, its channels folded to at most two.
    virtual HRESULT GetFormat(WAVEFORMATEX* format) = 0;
    virtual HRESULT SetFormat(const WAVEFORMATEX* format) = 0;
    virtual HRESULT CreateSample(IAudioData* audioData, DWORD flags, IAudioStreamSample** sample) = 0;
};
