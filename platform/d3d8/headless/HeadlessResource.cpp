/*
 * Registers every resource that has a device core in that core's live set for its whole life,
 * under the core mutex, and defines which resources block a Reset.
 */
#include "platform/d3d8/headless/HeadlessResource.h"

HeadlessResource::HeadlessResource(std::shared_ptr<HeadlessDeviceCore> core, D3DRESOURCETYPE type,
                                   D3DPOOL pool, DWORD usage)
    : core_(std::move(core)), type_(type), pool_(pool), usage_(usage) {
    if (core_) {
        std::lock_guard<std::recursive_mutex> lock(core_->mutex);
        core_->live.insert(this);
    }
}

HeadlessResource::~HeadlessResource() {
    if (core_) {
        std::lock_guard<std::recursive_mutex> lock(core_->mutex);
        core_->live.erase(this);
    }
}

bool HeadlessBlocksReset(const HeadlessResource* resource) {
    return resource->Pool() == D3DPOOL_DEFAULT && !resource->Implicit();
}
