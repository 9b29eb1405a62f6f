// Profile reads on two threads while a third writes: the files read are shared between the threads, and
// each reader sees the written file as it was at its read, never older than at its previous read.
#include "platform/ProfileIni.h"

#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

TEST(ProfileIniThreadTest, ReadersAndAWriterShareTheReadFiles) {
    TempDir dir(true);
    dir.write("Kept.ini", "[S]\nA=1\nB=2\n");
    // Old enough to be kept once read, so that the readers share what was read.
    std::this_thread::sleep_for(std::chrono::milliseconds(kProfileSettledMs + 200));
    constexpr int kWrites = 200;
    std::atomic<int> wrong{0};
    const auto reader = [&wrong] {
        UINT last = 0;
        for (int i = 0; i < 2000; ++i) {
            if (GetPrivateProfileInt("S", i % 2 ? "A" : "B", 0, "Kept.ini") != UINT(i % 2 ? 1 : 2)) ++wrong;
            const UINT written = GetPrivateProfileInt("S", "N", 0, "Written.ini");
            if (written < last || written > UINT(kWrites)) ++wrong;
            last = written;
        }
    };
    std::thread first(reader), second(reader);
    std::thread writer([] {
        for (int i = 1; i <= kWrites; ++i)
            WritePrivateProfileString("S", "N", std::to_string(i).c_str(), "Written.ini");
    });
    first.join();
    second.join();
    writer.join();
    EXPECT_EQ(wrong.load(), 0);
    EXPECT_EQ(GetPrivateProfileInt("S", "N", 0, "Written.ini"), UINT(kWrites));
}
