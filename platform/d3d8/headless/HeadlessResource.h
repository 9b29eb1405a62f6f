#pragma once
// Shared bookkeeping of the headless backend: the registry of live resources per device (which Reset
// consults for the default pool) and what every resource knows of itself. Each resource class also derives
// from ComObject<its interface>, which carries its reference count.
#include "platform/ComObject.h"
#include "platform/d3d8/D3D8.h"
#include <atomic>
#include <memory>
#include <mutex>
#include <unordered_set>

class HeadlessResource;

// Lives as long as the device or any of its resources, so a resource released after its device is safe.
// Loader threads create and release resources while the main thread draws: the registry and the device
// state go through this mutex (recursive, since releasing a bound resource can happen inside a call).
struct HeadlessDeviceCore {
    std::recursive_mutex mutex;
    std::unordered_set<const HeadlessResource*> live;
};

class HeadlessResource {
public:
    // A null core makes an unregistered resource (the levels of a texture, counted through their texture).
    HeadlessResource(std::shared_ptr<HeadlessDeviceCore> core, D3DRESOURCETYPE type, D3DPOOL pool,
                     DWORD usage);
    virtual ~HeadlessResource();
    HeadlessResource(const HeadlessResource&) = delete;
    HeadlessResource& operator=(const HeadlessResource&) = delete;

    D3DRESOURCETYPE ResourceType() const { return type_; }
    D3DPOOL Pool() const { return pool_; }
    DWORD Usage() const { return usage_; }
    // Unique for the process's life: tells a new resource from a released one at the same address
    // (renderers key their uploads by it).
    uint64_t Serial() const { return serial_; }
    // Owned by the device itself (back buffer, automatic depth buffer).
    bool Implicit() const { return implicit_; }
    void SetImplicit() { implicit_ = true; }

private:
    static uint64_t NextSerial() {
        static std::atomic<uint64_t> next{1};
        return next.fetch_add(1, std::memory_order_relaxed);
    }

    std::shared_ptr<HeadlessDeviceCore> core_;
    D3DRESOURCETYPE type_;
    D3DPOOL pool_;
    DWORD usage_;
    bool implicit_ = false;
    uint64_t serial_ = NextSerial();
};

// True for a resource whose life blocks a Reset: a default-pool resource the application created.
bool HeadlessBlocksReset(const HeadlessResource* resource);
