#include "engine/scenery/MenuCarViewerLoad.h"

#include "engine/CubeMap.h"
#include "engine/Direct3DDevice.h"
#include "engine/MemoryLog.h"
#include "engine/UserMessage.h"
#include "engine/scenery/Scenario.h"
#include "platform/Thread.h"
#include "platform/Time.h"

#include <cstring>
#include <string>
#include <set>

uint32_t ViewerTicketNext = 1;
std::atomic<uint32_t> ViewerTicketServed{1};
std::atomic<uint8_t> CubeMapsBuilt{0};

namespace {

// Tickets given up before their load started, not yet passed over.
std::set<uint32_t> GivenUpTickets;

} // namespace

uint32_t TakeViewerTicket() {
    return ViewerTicketNext++;
}

void GiveUpViewerTicket(uint32_t ticket) {
    if (ticket >= ViewerTicketServed.load(std::memory_order_acquire)) GivenUpTickets.insert(ticket);
    ServedViewerTicket();
}

uint32_t ServedViewerTicket() {
    uint32_t served = ViewerTicketServed.load(std::memory_order_acquire);
    // A load that ends counts the served ticket up meanwhile; the exchange then fails and sees its value.
    while (GivenUpTickets.count(served)) {
        if (ViewerTicketServed.compare_exchange_strong(served, served + 1, std::memory_order_acq_rel))
            ++served;
    }
    GivenUpTickets.erase(GivenUpTickets.begin(), GivenUpTickets.lower_bound(served));
    return served;
}

bool StartViewerLoad(ViewerRecord& viewer) {
    uint8_t idle = 0;
    if (!Loading.compare_exchange_strong(idle, 1, std::memory_order_acquire, std::memory_order_relaxed))
        return false;
    WaitViewerLoad(&viewer);
    viewer.m_WaitCounter = 0;
    viewer.m_Current = viewer.m_Pending;
    viewer.m_Pending.Name[0] = '\0';
    viewer.m_LoaderBusy.store(1, std::memory_order_release);
    viewer.m_TicketHeld = 0;
    ViewerRecord* record = &viewer;
    viewer.m_LoaderThread = StartThread([record] { ViewerLoadThread(record); }, THREAD_PRIORITY_NORMAL);
    return true;
}

void ViewerLoadThread(ViewerRecord* viewer) {
    Sleep(20);
    const ViewerCarRequest& car = viewer->m_Current;
    RaceCarEntry entry;
    entry.CarTypeRow = car.CarTypeNumber;
    entry.ColorIndex = car.ColorIndex;
    entry.VariantFlag = car.VariantFlag;
    entry.DriverIndex = car.DriverIndex;
    entry.PlateStyle = car.PlateStyle;
    static_assert(sizeof entry.PlateText == sizeof car.PlateText);
    std::memcpy(entry.PlateText, car.PlateText, sizeof entry.PlateText);
    entry.PlateText[sizeof entry.PlateText - 1] = '\0';
    // A car that fails to load is freed at once and not shown; so is one without its body, which would show
    // its wheels alone. Its body file is named to the player once.
    bool loaded = InitCar(viewer->m_Car, -1, &entry) != 0;
    if (loaded && viewer->m_Car.BodyObject < 0) {
        const std::string body = CarBodyPath(viewer->m_Car);
        if (!body.empty())
            ReportFileFaultOnce(body, FileFaultReason(body, "is damaged") + ": the car viewer shows no car");
        loaded = false;
    }
    if (loaded) {
        CreateCarLabelTexture(viewer->m_Car);
        CreatePlateTexture(viewer->m_Car);
    } else {
        FreeCarObjects(viewer->m_Car);
        viewer->m_Car.Type = nullptr;
    }
    LogMemoryUsage();

    // The cars' reflections need the engine's cube maps lit by the viewer's sun, once until a scenario
    // builds them for its own.
    if (CubeMapsBuilt.exchange(1, std::memory_order_acq_rel) == 0) {
        float sun[3];
        SunDirection.Get(sun);
        if (g_CubeSky) BuildCubeMap(g_CubeSky, sun[0], sun[1], sun[2], 2);
        if (g_CubeEnv) BuildCubeMap(g_CubeEnv, sun[0], sun[1], sun[2], 3);
        if (g_CubeObject) BuildCubeMap(g_CubeObject, sun[0], sun[1], sun[2], 4);
    }

    // The hand-over, in the order the readers rely on: the car and its flags, then the ticket counted
    // served, then the loader idle (whoever sees it idle sees the ticket served), and last the engine's
    // loading byte (whoever takes it next sees this load wholly ended, so no second load runs beside it).
    // The record is not touched after the loader is idle: the main thread may then join and free it.
    viewer->m_JustLoaded.store(1, std::memory_order_release);
    viewer->m_CarLoaded.store(loaded ? 1 : 0, std::memory_order_release);
    viewer->m_ClearWholeTarget.store(1, std::memory_order_release);
    ViewerTicketServed.fetch_add(1, std::memory_order_acq_rel);
    viewer->m_LoaderBusy.store(0, std::memory_order_release);
    Loading.store(0, std::memory_order_release);
    Loading.notify_all(); // a race load may be waiting for the byte
}

void WaitViewerLoad(ViewerRecord* viewer) {
    if (!viewer) return;
    if (viewer->m_LoaderThread.joinable()) {
        // The loader reads the car tables meanwhile: the lock a script holds is given up while waiting.
        // The wait is the loader's end itself rather than turns of Sleep, which on a manual clock would
        // move the clock on by however long the load took in real time.
        FrontEndLockReleased released;
        JoinThread(viewer->m_LoaderThread);
    }
    if (viewer->m_CarLoaded.load(std::memory_order_acquire)) {
        viewer->m_Car.Type = nullptr;
        FreeCarObjects(viewer->m_Car);
        viewer->m_WaitCounter = 0;
        viewer->m_CarLoaded.store(0, std::memory_order_release);
    }
}
