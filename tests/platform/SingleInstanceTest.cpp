#include "platform/SingleInstance.h"

#include "platform/HeadlessWindowBackend.h"
#include "tests/support/TempDir.h"

#include <fcntl.h>
#include <filesystem>
#include <string>
#include <utility>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Another holder of the game folder's lock (a second open folder, as another process would have); -1 when
// it cannot be had.
int HoldFolder(const std::string& folder) {
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

TEST(SingleInstance, LockIsExclusiveAndGoesWithItsHolder) {
    TempDir locks, game;
    SetInstanceLockFolder(locks.path().string());
    SetInstanceGameFolder(game.path().string());
    int other = HoldFolder(game.path().string());
    ASSERT_GE(other, 0);
    EXPECT_EQ(AcquireInstanceLock("Cls", "A Title"), InstanceLock::HeldElsewhere);
    ::close(other); // the holder ends: its lock goes with it
    EXPECT_EQ(AcquireInstanceLock("Cls", "A Title"), InstanceLock::Acquired);
    EXPECT_EQ(AcquireInstanceLock("Cls", "A Title"), InstanceLock::Acquired); // held already
    EXPECT_EQ(HoldFolder(game.path().string()), -1);                          // and others find it held
    ReleaseInstanceLock();
    SetInstanceLockFolder("");
    SetInstanceGameFolder("");
}

// The lock belongs to the game folder: copies with different lock folders in one game folder meet (they
// would share its saves and replays), copies in different game folders with one lock folder do not, and
// each game folder has its own raise pipe.
TEST(SingleInstance, CopiesMeetByTheirGameFolderNotByTheirLockFolder) {
    TempDir locks, otherLocks, game, otherGame;
    int holder = HoldFolder(game.path().string()); // a copy that runs in the game folder
    ASSERT_GE(holder, 0);
    const struct {
        const TempDir& lockFolder;
        const TempDir& gameFolder;
        InstanceLock result;
    } cases[] = {
        {locks, game, InstanceLock::HeldElsewhere},
        {otherLocks, game, InstanceLock::HeldElsewhere},
        {locks, otherGame, InstanceLock::Acquired},
    };
    for (const auto& c : cases) {
        SetInstanceLockFolder(c.lockFolder.path().string());
        SetInstanceGameFolder(c.gameFolder.path().string());
        EXPECT_EQ(AcquireInstanceLock("Cls", "Game"), c.result) << c.gameFolder.path();
        ReleaseInstanceLock();
    }
    ::close(holder);
    SetInstanceLockFolder(locks.path().string());
    SetInstanceGameFolder(game.path().string());
    const std::string raise = InstanceRaisePath("Cls", "Game");
    EXPECT_EQ(raise.rfind(locks.path().string() + "/Cls_-_Game-", 0), 0u) << raise;
    // The same folder by another path has the same pipe; another folder has its own.
    SetInstanceGameFolder(game.path().string() + "/../" + game.path().filename().string());
    EXPECT_EQ(InstanceRaisePath("Cls", "Game"), raise);
    SetInstanceGameFolder(otherGame.path().string());
    EXPECT_NE(InstanceRaisePath("Cls", "Game"), raise);
    SetInstanceLockFolder("");
    SetInstanceGameFolder("");
}

TEST(SingleInstance, RaiseRequestReachesTheHoldersWindowOnly) {
    TempDir dir, gameFolder;
    SetInstanceLockFolder(dir.path().string());
    SetInstanceGameFolder(gameFolder.path().string());
    HeadlessWindowBackend* backend = InstallHeadlessWindowBackend();
    EXPECT_FALSE(RequestInstanceRaise("Cls", "Game")); // nobody runs
    ASSERT_EQ(AcquireInstanceLock("Cls", "Game"), InstanceLock::Acquired);
    WNDCLASS wc{};
    wc.lpfnWndProc = DefWindowProc;
    wc.lpszClassName = "Cls";
    RegisterClass(&wc);
    HWND other =
        CreateWindowEx(0, "Cls", "Not the game", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    HWND game = CreateWindowEx(0, "Cls", "Game", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    ServiceInstanceRaiseRequest();
    EXPECT_EQ(backend->RaiseCount(), 0); // nothing asked yet
    EXPECT_TRUE(RequestInstanceRaise("Cls", "Game"));
    EXPECT_TRUE(RequestInstanceRaise("Cls", "Game"));
    ServiceInstanceRaiseRequest();
    EXPECT_EQ(GetForegroundWindow(), game);
    int32_t raises = backend->RaiseCount();
    EXPECT_GE(raises, 1);
    ServiceInstanceRaiseRequest(); // both requests were taken at once
    EXPECT_EQ(backend->RaiseCount(), raises);
    DestroyWindow(other);
    DestroyWindow(game);
    UnregisterClass("Cls", nullptr);
    ReleaseInstanceLock();
    EXPECT_FALSE(RequestInstanceRaise("Cls", "Game"));
    SetInstanceLockFolder("");
    SetInstanceGameFolder("");
}

// A lock folder is judged by its owner and mode, not by its name: one that others may write in (the shared
// temporary folder itself, or an open folder anywhere) is refused, as is one that cannot be made or is no
// folder. A refused lock folder costs only the raise pipe: the game folder is locked all the same, so a copy
// with such a folder neither runs beside one that holds the lock nor lets another run beside it. A game
// folder that cannot be opened leaves the copy unguarded. A folder that only others may read is the user's.
TEST(SingleInstance, ARefusedLockFolderCostsOnlyTheRaiseRequest) {
    TempDir game;
    SetInstanceGameFolder(game.path().string());
    std::error_code ec;
    const std::string here = std::filesystem::current_path(ec).string();
    const std::string folder = "/tmp/dravo-lock-test-" + std::to_string(::getpid());
    const std::string open = here + "/dravo-open-lock-" + std::to_string(::getpid());
    for (const std::string& made : {folder, open}) {
        ASSERT_EQ(::mkdir(made.c_str(), 0777), 0) << made;
        ::chmod(made.c_str(), 0777);
    }
    ASSERT_EQ(::close(::open((folder + "/file").c_str(), O_CREAT | O_WRONLY, 0600)), 0);
    const auto refused = [](const std::string& name) {
        return "the folder " + name +
               " is not the user's own private folder (owned by the user, writable by "
               "no one else)";
    };
    const std::pair<std::string, std::string> cases[] = {
        {folder, refused(folder)},
        {open, refused(open)},
        {"/tmp", refused("/tmp")},
        {folder + "/missing/x",
         "the folder " + folder + "/missing/x cannot be made (No such file or directory)"},
        {folder + "/file", folder + "/file is not a folder"},
    };
    std::string why;
    for (const auto& [lockFolder, said] : cases) {
        SCOPED_TRACE(lockFolder);
        SetInstanceLockFolder(lockFolder);
        // First: the lock is taken, and a second attempt by another copy finds it held.
        EXPECT_EQ(AcquireInstanceLock("Cls", "Game", &why), InstanceLock::Acquired);
        EXPECT_EQ(why, said);
        EXPECT_EQ(HoldFolder(game.path().string()), -1);
        ReleaseInstanceLock();
        // Second, beside a copy that holds the lock: it finds the lock held and asks nothing through the
        // refused folder.
        const int holder = HoldFolder(game.path().string());
        ASSERT_GE(holder, 0);
        EXPECT_EQ(AcquireInstanceLock("Cls", "Game", &why), InstanceLock::HeldElsewhere);
        EXPECT_FALSE(RequestInstanceRaise("Cls", "Game", &why));
        EXPECT_EQ(why, said);
        ::close(holder);
    }
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        EXPECT_EQ(entry.path().filename(), "file"); // no pipe was made in the refused folder
    ::chmod(open.c_str(), 0755);
    SetInstanceLockFolder(open);
    SetInstanceGameFolder(game.path().string() + "/gone");
    EXPECT_EQ(AcquireInstanceLock("Cls", "Game", &why), InstanceLock::Unavailable);
    EXPECT_EQ(why, "the game folder " + game.path().string() +
                       "/gone cannot be opened (No such file or directory)");
    SetInstanceGameFolder(game.path().string());
    EXPECT_FALSE(RequestInstanceRaise("Cls", "Game", &why)); // nobody runs
    EXPECT_EQ(why, "no copy listens for it in " + open);
    EXPECT_EQ(AcquireInstanceLock("Cls", "Game", &why), InstanceLock::Acquired);
    EXPECT_EQ(why, "");
    const std::string raise = InstanceRaisePath("Cls", "Game");
    ReleaseInstanceLock();
    SetInstanceLockFolder("");
    SetInstanceGameFolder("");
    ::unlink(raise.c_str());
    ::unlink((folder + "/file").c_str());
    EXPECT_EQ(::rmdir(folder.c_str()), 0);
    EXPECT_EQ(::rmdir(open.c_str()), 0);
}

} // namespace
