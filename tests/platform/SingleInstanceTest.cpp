#include "platform/SingleInstance.h"

#include "platform/HeadlessWindowBackend.h"
#include "tests/support/TempDir.h"

#include <fcntl.h>
#include <string>
#include <utility>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

TEST(SingleInstance, LockIsExclusiveAndGoesWithItsHolder) {
    TempDir dir;
    SetInstanceLockFolder(dir.path().string());
    // Another holder of the same lock file (a second open file, as another process would have).
    std::string path = InstanceLockPath("Cls", "A Title");
    int other = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(other, 0);
    ASSERT_EQ(::flock(other, LOCK_EX | LOCK_NB), 0);
    EXPECT_EQ(AcquireInstanceLock("Cls", "A Title"), InstanceLock::HeldElsewhere);
    EXPECT_EQ(AcquireInstanceLock("Cls", "Other Title"),
              InstanceLock::Acquired); // the key is class and title
    ReleaseInstanceLock();
    ::close(other); // the holder ends: its lock goes with it
    EXPECT_EQ(AcquireInstanceLock("Cls", "A Title"), InstanceLock::Acquired);
    EXPECT_EQ(AcquireInstanceLock("Cls", "A Title"), InstanceLock::Acquired); // held already
    ReleaseInstanceLock();
    SetInstanceLockFolder("");
}

TEST(SingleInstance, RaiseRequestReachesTheHoldersWindowOnly) {
    TempDir dir;
    SetInstanceLockFolder(dir.path().string());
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
}

TEST(SingleInstance, SharedTemporaryFolderMustBePrivate) {
    std::string folder = "/tmp/dravo-lock-test-" + std::to_string(::getpid());
    ASSERT_EQ(::mkdir(folder.c_str(), 0777), 0);
    ::chmod(folder.c_str(), 0777);
    SetInstanceLockFolder(folder);
    std::string why;
    EXPECT_EQ(AcquireInstanceLock("Cls", "Game", &why), InstanceLock::Unavailable);
    EXPECT_EQ(why, "the folder " + folder + " is not the user's own private folder (mode 0700)");
    // A folder that cannot be made, a name that is not a folder, a lock file that cannot be opened.
    ::chmod(folder.c_str(), 0700);
    const std::string lock = folder + "/Cls_-_Game.lock";
    ASSERT_EQ(::mkdir(lock.c_str(), 0700), 0); // a folder holds the lock file's name
    ASSERT_EQ(::close(::open((folder + "/file").c_str(), O_CREAT | O_WRONLY, 0600)), 0);
    const std::pair<std::string, std::string> cases[] = {
        {folder + "/missing/x",
         "the folder " + folder + "/missing/x cannot be made (No such file or directory)"},
        {folder + "/file", folder + "/file is not a folder"},
        {folder, "the lock file " + lock + " cannot be opened (Is a directory)"},
    };
    for (const auto& [lockFolder, said] : cases) {
        SetInstanceLockFolder(lockFolder);
        EXPECT_EQ(AcquireInstanceLock("Cls", "Game", &why), InstanceLock::Unavailable);
        EXPECT_EQ(why, said);
    }
    ASSERT_EQ(::rmdir(lock.c_str()), 0);
    ::unlink((folder + "/file").c_str());
    EXPECT_EQ(AcquireInstanceLock("Cls", "Game", &why), InstanceLock::Acquired);
    EXPECT_EQ(why, "");
    ReleaseInstanceLock();
    SetInstanceLockFolder("");
    ::unlink(InstanceLockPath("Cls", "Game").c_str());
    ::unlink((folder + "/Cls_-_Game.lock.raise").c_str());
    ::unlink((folder + "/Cls_-_Game.lock").c_str());
    ::rmdir(folder.c_str());
}

} // namespace
