// The in-race display through a recorder of its overlay calls: what is drawn where, per part.
#include "race/hud/Hud.h"

#include "engine/Direct3DDevice.h"
#include "race/state/Options.h"
#include "race/hud/HudOverlay.h"
#include "race/hud/HudParts.h"
#include "race/rules/RaceControlTables.h"
#include "race/RaceServices.h"
#include "race/hud/TachoTextures.h"
#include "tests/race/RaceControlTestTrack.h"
#include "tools/harness/ToolDevice.h"

#include <cmath>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

constexpr uint32_t kHudTextTable = 200;

// One recorded overlay call: sprites keep x, y, w, h, the texel rectangle and the mirror flag in n; texts
// and digits x, y; needles x, y, angle, shape; arcs value, x, y; the radar x, y.
struct HudCall {
    std::string op, text;
    std::vector<float> n;
    uint32_t colour = 0;
    IDirect3DTexture8* texture = nullptr;
};
std::vector<HudCall> g_hudCalls;

const HudOverlayOps kRecorder{
    [](float x, float y, float w, float h, float l, float t, float r, float b, uint8_t m, uint32_t c,
       IDirect3DTexture8* tex) {
        g_hudCalls.push_back({"sprite", "", {x, y, w, h, l, t, r, b, float(m)}, c, tex});
    },
    [](const char* s, int32_t x, int32_t y) {
        g_hudCalls.push_back({"text", s, {float(x), float(y)}, 0xFFFFFF});
    },
    [](const char* s, int32_t x, int32_t y, uint32_t c) {
        g_hudCalls.push_back({"text", s, {float(x), float(y)}, c});
    },
    [](const char* s, int32_t x, int32_t y) {
        g_hudCalls.push_back({"digits", s, {float(x), float(y)}});
    },
    // Ten pixels a character.
    [](const char* s) { return int32_t(10 * std::strlen(s)); },
    [](int32_t x, int32_t y) {
        g_hudCalls.push_back({"radar", "", {float(x), float(y)}});
    },
    [](float v, int32_t x, int32_t y) {
        g_hudCalls.push_back({"arc", "", {v, float(x), float(y)}});
    },
    [](int32_t x, int32_t y, float a, int32_t s) {
        g_hudCalls.push_back({"needle", "", {float(x), float(y), a, float(s)}});
    },
};

// The view rectangle of every test: 4 pixels inside a 640 x 480 screen.
constexpr int32_t L = 4, T = 4, R = 636, B = 476;

class HudTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(OpenToolDevice());
        // The display atlas and the sign atlas, told apart by the recorded texture.
        for (IDirect3DTexture8** t : {&g_TexFont1Big, &g_TexArrows})
            ASSERT_EQ(g_Device->CreateTexture(1, 1, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, t), D3D_OK);
        StraightLine(100, 100.0f, true);
        ResetRace(2, 0);
        g_Player.GetDataSet().SetStandardAddress(CellAddress(kHudTextTable, 1, 0));
        for (int32_t row : {542, 543, 544, 545, 546, 547, 548, 549, 550, 551, 552, 967})
            SetCellText(kHudTextTable, 1, row, "L" + std::to_string(row));
        for (int32_t i = 0; i < 2; ++i) {
            Release(Cars[i]);
            SetTrack(Cars[i], 500.0f);
            Cars[i].RacePosition = i + 1;
        }
        FrameTime = 0.1f;
        Paused = 0;
        ViewCount = 1;
        MphOption = SideBySideOption = TurnSignsOption = DamageOption = 0;
        // A race of an earlier test leaves its dial's number behind: no dial loaded.
        TachoDialNumber = 0;
        TachoDialUnit = 0;
        ShowTurnSigns = 0;
        MissionDisplay = 0;
        for (int32_t& m : CameraMode)
            m = 1;
        view = RenderView{};
        view.ClipRect = {L, T, R, B};
        view.ViewW = 640.0f;
        view.ViewH = 480.0f;
        g_CurrentView = &view;
        HudOverlay = kRecorder;
        g_hudCalls.clear();
    }
    void TearDown() override {
        HudOverlay = DefaultHudOverlay();
        g_CurrentView = nullptr;
        ReleaseTachoTextures();
        for (IDirect3DTexture8** t : {&g_TexFont1Big, &g_TexArrows}) {
            if (*t) (*t)->Release(); // absent when SetUp failed
            *t = nullptr;
        }
        MakePassingTimes(0);
        NoLine();
        ResetRace(0, 0);
        CloseToolDevice();
    }
    // One DrawHud; the calls it made.
    std::vector<HudCall> Frame() {
        g_hudCalls.clear();
        DrawHud();
        return g_hudCalls;
    }
    static const HudCall* Find(const std::vector<HudCall>& calls, const std::string& op,
                               const std::string& text = "") {
        for (const HudCall& c : calls)
            if (c.op == op && (text.empty() || c.text == text)) return &c;
        return nullptr;
    }
    // The first sprite from the sign atlas.
    static const HudCall* Sign(const std::vector<HudCall>& calls) {
        for (const HudCall& c : calls)
            if (c.op == "sprite" && c.texture == g_TexArrows) return &c;
        return nullptr;
    }
    // The call after the one with the text (the value after a label).
    static const HudCall* After(const std::vector<HudCall>& calls, const std::string& text,
                                const std::string& op) {
        bool seen = false;
        for (const HudCall& c : calls) {
            if (seen && c.op == op) return &c;
            if (c.text == text) seen = true;
        }
        return nullptr;
    }

    RenderView view;
};

TEST_F(HudTest, NothingWhilePausedOrWithoutTheCar) {
    EXPECT_FALSE(Frame().empty());
    Paused = 1;
    EXPECT_TRUE(Frame().empty());
    Paused = 0;
    CameraCar = 2; // outside the two cars
    EXPECT_TRUE(Frame().empty());
    CameraCar = -1;
    EXPECT_TRUE(Frame().empty());
    g_CurrentView = nullptr;
    CameraCar = 0;
    EXPECT_TRUE(Frame().empty());
    g_CurrentView = &view;
    CarCount = 1;
    const auto calls = Frame();
    EXPECT_EQ(Find(calls, "text", "L545"), nullptr);
    EXPECT_NE(Find(calls, "text", "L542"), nullptr);
}

TEST_F(HudTest, MessageBlinksWhileItsTimerRunsDown) {
    ShowHudMessage(Cars[0], "hello");
    // Timer after each 0.1 s frame: 4.4 shown, 3.9 and 3.7 hidden, 3.6 shown ... 0.1 shown, then gone.
    const struct {
        int32_t frame;
        bool shown;
    } cases[] = {{1, true}, {6, false}, {8, false}, {9, true}, {16, false}, {44, true}, {46, false}};
    int32_t frame = 0;
    for (const auto& c : cases) {
        std::vector<HudCall> calls;
        while (frame < c.frame) {
            calls = Frame();
            ++frame;
        }
        const HudCall* text = Find(calls, "text", "HELLO");
        EXPECT_EQ(text != nullptr, c.shown) << c.frame;
        if (text) {
            EXPECT_EQ(text->n, (std::vector<float>{float(L), float(B - 29)}));
        }
    }
    EXPECT_LE(Cars[0].HudMessageTimer, 0.0f);

    // Compact (three views): centred at B - 13, and the damage and speed panels give way.
    RaceSetup.SplitScreen = 1;
    ViewCount = 3;
    DamageOption = 1;
    ShowHudMessage(Cars[0], "hi");
    auto calls = Frame();
    const HudCall* text = Find(calls, "text", "HI");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->n, (std::vector<float>{float((L + R - 20) / 2), float(B - 13)}));
    EXPECT_EQ(Find(calls, "text", "0%"), nullptr);
    EXPECT_EQ(Find(calls, "text", "L552"), nullptr);
    // Without the message both are back.
    Cars[0].HudMessageTimer = 0.0f;
    calls = Frame();
    EXPECT_NE(Find(calls, "text", "0%"), nullptr);
    EXPECT_NE(Find(calls, "text", "L552"), nullptr);
}

TEST_F(HudTest, TurnSignColourFollowsThePlanRatio) {
    EXPECT_EQ(TurnSignColour(1.0f), 0xFFFF00u);
    EXPECT_EQ(TurnSignColour(1.4f), 0xFF0000u);
    EXPECT_EQ(TurnSignColour(0.0f), 0x00FF00u);
    EXPECT_EQ(TurnSignColour(1.2f), 0xFF7F00u);
    EXPECT_EQ(TurnSignColour(std::nanf("")), 0x000000u);
}

TEST_F(HudTest, WrongWaySignShowsWithSignsOffAndFades) {
    ShowTurnSigns = 1;
    CarRecord& car = Cars[0];
    const float back[9] = {-1, 0, 0, 0, 1, 0, 0, 0, -1};
    std::memcpy(car.Orientation, back, sizeof back);
    car.Velocity[2] = -5.0f;
    auto calls = Frame();
    const HudCall* sign = Sign(calls);
    ASSERT_NE(sign, nullptr);
    // Kind 4: cell (0, 180); alpha 0.2 x 144.
    EXPECT_EQ(sign->n,
              (std::vector<float>{float((L + R) / 2 - 64), float(B - 60), 128, 60, 0, 180, 128, 240, 0}));
    EXPECT_EQ(sign->colour, (28u << 24) | 0xFF0000u);
    for (int i = 0; i < 10; ++i)
        Frame();
    EXPECT_EQ(car.SignAlpha, 1.0f);
    // Turned round: the sign fades by 0.5 a second, still red (a turn sign's plan colour would be green).
    const float ahead[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    std::memcpy(car.Orientation, ahead, sizeof ahead);
    car.Velocity[2] = 5.0f;
    calls = Frame();
    EXPECT_NEAR(car.SignAlpha, 0.95f, 1e-6f);
    sign = Sign(calls);
    ASSERT_NE(sign, nullptr);
    EXPECT_EQ(sign->colour, (136u << 24) | 0xFF0000u);
    // Stopped the wrong way round: fading, red.
    std::memcpy(car.Orientation, back, sizeof back);
    car.Velocity[2] = 0.0f;
    calls = Frame();
    sign = Sign(calls);
    ASSERT_NE(sign, nullptr);
    EXPECT_EQ(sign->colour & 0xFFFFFFu, 0xFF0000u);
    // Split screen: the small sign at the top.
    RaceSetup.SplitScreen = 1;
    calls = Frame();
    sign = Sign(calls);
    ASSERT_NE(sign, nullptr);
    EXPECT_EQ(sign->n[0], float((L + R) / 2 - 32));
    EXPECT_EQ(sign->n[1], float(T + 4));
    EXPECT_EQ(sign->n[2], 64.0f);
    EXPECT_EQ(sign->n[3], 30.0f);
    // Off track, or without the display's sign switch, nothing is chosen or drawn.
    car.OffTrack = 1;
    const float alpha = car.SignAlpha;
    calls = Frame();
    EXPECT_EQ(Sign(calls), nullptr);
    EXPECT_EQ(car.SignAlpha, alpha);
}

TEST_F(HudTest, TurnSignAheadOfItsCorner) {
    ShowTurnSigns = 1;
    CarRecord& car = Cars[0];
    // Segment 5 (where the car is) shows the mirrored sign 2 for the corner at segment 7.
    TrackSegments[5].turnSignKind = -2;
    TrackSegments[5].turnSignTarget = 7;
    auto calls = Frame();
    EXPECT_EQ(Sign(calls), nullptr); // the option is off
    EXPECT_EQ(car.SignKind, -2);
    TurnSignsOption = 1;
    calls = Frame();
    const HudCall* sign = Sign(calls);
    ASSERT_NE(sign, nullptr);
    EXPECT_EQ(sign->n,
              (std::vector<float>{float((L + R) / 2 - 64), float(B - 60), 128, 60, 0, 60, 128, 120, 1}));
    // Standing still: the plan's ratio is 0, green.
    EXPECT_EQ(sign->colour, (57u << 24) | 0x00FF00u);
    // A corner beyond the planned reach: the sign fades.
    TrackSegments[5].turnSignTarget = 40;
    Frame();
    EXPECT_NEAR(car.SignAlpha, 0.35f, 1e-6f);
    // A held car chooses no sign; a corner outside the segments is none.
    car.SignKind = 0;
    TrackSegments[5].turnSignTarget = 7;
    car.Flags |= kCarGridHold;
    Frame();
    EXPECT_EQ(car.SignKind, 0);
    car.Flags &= ~kCarGridHold;
    TrackSegments[5].turnSignTarget = 500;
    Frame();
    EXPECT_EQ(car.SignKind, 0);
}

TEST_F(HudTest, LapPanelValues) {
    struct Case {
        int32_t mode;
        bool closed, lapRace;
        int32_t lap;
        int32_t start, finish;
        float progress;
        const char* label;
        const char* value;
    };
    const Case cases[] = {
        {0, true, true, 3, 0, 0, 0.0f, "L542", "3;3"},
        {0, true, true, 4, 0, 0, 0.0f, "L542", "3;3"},
        {0, true, false, 4, 0, 0, 0.0f, "L542", "4"},
        {4, true, false, 0, 0, 0, 0.0f, "L544", "2;5"},
        {0, false, false, 1, 0, 50, 2500.0f, "L543", "50"},
        {0, false, false, 1, 10, 10, 2500.0f, "L543", "0"},
        {0, false, false, 1, 10, 50, 9000.0f, "L543", "100"},
        {0, false, false, 1, -1, 50, 2500.0f, "L543", "0"},
    };
    WayPointList.resize(5);
    Cars[0].WayPoint = 1;
    for (const Case& c : cases) {
        GameMode = c.mode;
        TrackClosed = c.closed;
        LapRace = c.lapRace;
        Cars[0].Lap = c.lap;
        StartSegment = c.start;
        FinishSegment = c.finish;
        Cars[0].Progress = c.progress;
        const auto calls = Frame();
        const HudCall* label = Find(calls, "text", c.label);
        ASSERT_NE(label, nullptr) << c.value;
        EXPECT_EQ(label->n,
                  (std::vector<float>{float(R - 6 - 10 * int32_t(std::strlen(c.label))), float(T + 1)}));
        const HudCall* value = After(calls, c.label, "digits");
        ASSERT_NE(value, nullptr);
        EXPECT_EQ(value->text, c.value);
        EXPECT_EQ(value->n,
                  (std::vector<float>{float(R - 13 * int32_t(std::strlen(c.value)) - 12), float(T + 18)}));
        const HudCall* radar = Find(calls, "radar");
        ASSERT_NE(radar, nullptr);
        EXPECT_EQ(radar->n, (std::vector<float>{float(R), float(T + 39)}));
    }
    // Sightseeing shows no panels.
    GameMode = 1;
    EXPECT_EQ(Find(Frame(), "radar"), nullptr);
}

TEST_F(HudTest, LapTimePanels) {
    CarRecord& car = Cars[0];
    car.Lap = 2;
    car.LapTimer = 12.5f;
    car.BestLapTime = 61.25f;
    auto calls = Frame();
    // Position, current lap, then the best lap.
    ASSERT_NE(Find(calls, "text", "L545"), nullptr);
    EXPECT_EQ(After(calls, "L545", "digits")->text, "1;2");
    const HudCall* current = Find(calls, "text", "L546");
    ASSERT_NE(current, nullptr);
    EXPECT_EQ(current->n[1], float(T + 39 + 1));
    EXPECT_EQ(After(calls, "L546", "digits")->text, "0:12>50");
    const HudCall* best = Find(calls, "text", "L547");
    ASSERT_NE(best, nullptr);
    EXPECT_EQ(best->n[1], float(T + 78 + 1));
    EXPECT_EQ(After(calls, "L547", "digits")->text, "1:01>25");
    // The record holder's best lap: row 967 in green.
    RaceSetup.RecordHolder = 0;
    calls = Frame();
    EXPECT_EQ(Find(calls, "text", "L547"), nullptr);
    const HudCall* record = Find(calls, "text", "L967");
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->colour, 0x22B022u);
    // The last lap replaces the best lap while its timer runs, blinking.
    car.LastLapTime = 59.0f;
    car.LapDisplayTimer = 2.8f;
    calls = Frame();
    EXPECT_EQ(Find(calls, "text", "L967"), nullptr);
    EXPECT_EQ(After(calls, "L548", "digits")->text, "0:59>00");
    EXPECT_NEAR(car.LapDisplayTimer, 2.7f, 1e-5f);
    car.LapDisplayTimer = 2.3f;
    calls = Frame();
    EXPECT_EQ(After(calls, "L548", "digits")->text, "");
    // A finished car shows no current lap.
    car.Flags |= kCarFinished;
    EXPECT_EQ(Find(Frame(), "text", "L546"), nullptr);
}

TEST_F(HudTest, WayPointTimeLimit) {
    GameMode = 4;
    WayPointList.resize(3);
    RaceSetup.Goal4Scaled = 60.0f;
    Cars[0].LapTimer = 50.0f;
    auto calls = Frame();
    const HudCall* label = Find(calls, "text", "L549");
    ASSERT_NE(label, nullptr);
    const int32_t y = T + 39;
    EXPECT_EQ(label->n[1], float(y + 1));
    // The value box is 34 high.
    bool tallBox = false;
    for (const HudCall& c : calls)
        tallBox |= c.op == "sprite" && c.n[0] == float(L + 7) && c.n[1] == float(y + 15) && c.n[3] == 34.0f;
    EXPECT_TRUE(tallBox);
    const HudCall* left = Find(calls, "text", "0:10.00");
    ASSERT_NE(left, nullptr);
    EXPECT_EQ(left->colour, 0x229022u);
    EXPECT_EQ(left->n, (std::vector<float>{float(L + 10), float(y + 35)}));
    Cars[0].LapTimer = 70.0f;
    calls = Frame();
    left = Find(calls, "text", "0:00.00");
    ASSERT_NE(left, nullptr);
    EXPECT_EQ(left->colour, 0x902222u);
    // The neighbours start 51 lower.
    Cars[0].LineCrossings = 1;
    Cars[0].RacePosition = 2;
    Cars[1].RacePosition = 1;
    calls = Frame();
    const HudCall* ahead = Find(calls, "text", "L550");
    ASSERT_NE(ahead, nullptr);
    EXPECT_EQ(ahead->n[1], float(y + 51 + 1));
}

TEST_F(HudTest, NeighbourGapTexts) {
    MakePassingTimes(TrackSegmentCount);
    RaceClock = 20.0f;
    CarRecord& car = Cars[0];
    CarRecord& other = Cars[1];
    car.LineCrossings = other.LineCrossings = 1;
    struct Case {
        const char* name;
        uint32_t flags;
        int32_t crossings;
        float otherProgress;
        bool ahead;
        const char* text;
    };
    // The car at segment 20, a quarter in; the other car ahead at segment 30 passed 20 at 10 s, 21 at 12 s.
    SetPassingTime(20, 1, 10.0f);
    SetPassingTime(21, 1, 12.0f);
    car.TrackPos.segment = 20;
    car.TrackPos.fraction = 0.25f;
    other.TrackPos.segment = 30;
    car.Progress = 12025.0f;
    const Case cases[] = {
        {"finished", kCarFinished, 1, 13000.0f, true, "FIN"},
        {"out", 0x20000, 1, 13000.0f, true, "DEF"},
        {"no crossing", 0, 0, 13000.0f, true, "-:--.--"},
        {"mixed", 0, 1, 13000.0f, true, "0:09.50"},
        {"a lap ahead", 0, 1, 12025.0f + 12000.0f, true, " 1 LAP"},
        {"two laps behind", 0, 1, 12025.0f - 25000.0f, false, " -2 LAPS"},
    };
    for (const Case& c : cases) {
        other.Flags = c.flags;
        other.LineCrossings = c.crossings;
        other.Progress = c.otherProgress;
        char text[32] = "?";
        ASSERT_TRUE(NeighbourGapText(car, other, c.ahead, text, sizeof text)) << c.name;
        EXPECT_STREQ(text, c.text) << c.name;
    }
    // No recorded passing time: no gap yet.
    other.Flags = 0;
    other.Progress = 13000.0f;
    car.TrackPos.segment = 40;
    char text[32];
    ASSERT_TRUE(NeighbourGapText(car, other, true, text, sizeof text));
    EXPECT_STREQ(text, "-:--.--");
    // The car behind in the same segment as the one ahead: that segment's time alone.
    other.TrackPos.segment = car.TrackPos.segment = 20;
    ASSERT_TRUE(NeighbourGapText(car, other, true, text, sizeof text));
    EXPECT_STREQ(text, "0:10.00");
    // A segment outside the track: no gap.
    car.TrackPos.segment = 100;
    EXPECT_FALSE(NeighbourGapText(car, other, true, text, sizeof text));
    // Without a road neither a time nor laps.
    RoadLength = 0.0f;
    other.Progress = 50000.0f;
    ASSERT_TRUE(NeighbourGapText(car, other, true, text, sizeof text));
    EXPECT_STREQ(text, "-:--.--");
}

TEST_F(HudTest, NeighbourPanels) {
    CarRecord& car = Cars[0];
    car.LineCrossings = Cars[1].LineCrossings = 1;
    Cars[1].Flags |= kCarFinished;
    // The leader: only the car behind.
    auto calls = Frame();
    EXPECT_EQ(Find(calls, "text", "L550"), nullptr);
    const HudCall* behind = Find(calls, "text", "L551");
    ASSERT_NE(behind, nullptr);
    const int32_t y = int32_t(behind->n[1]) - 1;
    EXPECT_EQ(After(calls, "L551", "digits")->text, "2>");
    EXPECT_EQ(After(calls, "L551", "digits")->n, (std::vector<float>{float(L + 10), float(y + 18)}));
    const HudCall* minus = Find(calls, "text", "-");
    ASSERT_NE(minus, nullptr);
    EXPECT_EQ(minus->n, (std::vector<float>{float(L + 32), float(y + 16)}));
    EXPECT_EQ(Find(calls, "text", "FIN")->n, (std::vector<float>{float(L + 39), float(y + 16)}));
    // Second place: the car ahead; a position beyond the field has none.
    car.RacePosition = 2;
    Cars[1].RacePosition = 1;
    calls = Frame();
    EXPECT_NE(Find(calls, "text", "L550"), nullptr);
    EXPECT_NE(Find(calls, "text", "+"), nullptr);
    EXPECT_EQ(Find(calls, "text", "L551"), nullptr);
    car.RacePosition = 40;
    calls = Frame();
    EXPECT_EQ(Find(calls, "text", "L550"), nullptr);
    // Before the first crossing there are no neighbours.
    car.RacePosition = 2;
    car.LineCrossings = 0;
    EXPECT_EQ(Find(Frame(), "text", "L550"), nullptr);
}

TEST_F(HudTest, DamageBar) {
    DamageOption = 1;
    struct Case {
        float damage;
        float width;
        const char* text;
    };
    const Case cases[] = {{100.0f, 96, "100%"},
                          {50.4f, 48, "50%"},
                          {150.0f, 96, "100%"},
                          {-5.0f, 0, "0%"},
                          {std::nanf(""), 0, "0%"}};
    for (const Case& c : cases) {
        Cars[0].DamagePoints = c.damage;
        const auto calls = Frame();
        const HudCall* fill = nullptr;
        for (const HudCall& call : calls)
            if (call.op == "sprite" && call.n[0] == float(L + 11) && call.n[1] == float(B - 13)) fill = &call;
        ASSERT_NE(fill, nullptr) << c.text;
        EXPECT_EQ(fill->n[2], c.width);
        EXPECT_EQ(fill->n[6], 139.0f + c.width);
        const HudCall* text = Find(calls, "text", c.text);
        ASSERT_NE(text, nullptr) << c.text;
        EXPECT_EQ(text->colour, 0xB0B0B0u);
        EXPECT_EQ(text->n, (std::vector<float>{float(L + 119), float(B - 13)}));
    }
    // A mission's limit of 70 at 80 % damage: the marker and the red text.
    RaceSetup.GoalSet[6] = 1;
    RaceSetup.GoalValue[6] = 70;
    Cars[0].DamagePoints = 80.0f;
    auto calls = Frame();
    bool marker = false;
    for (const HudCall& c : calls)
        marker |= c.op == "sprite" && c.n[0] == float(L + 78) && c.n[1] == float(B - 15) && c.n[4] == 142.0f;
    EXPECT_TRUE(marker);
    EXPECT_EQ(Find(calls, "text", "80%")->colour, 0xB02222u);
    Cars[0].DamagePoints = 60.0f;
    EXPECT_EQ(Find(Frame(), "text", "60%")->colour, 0x22B022u);
    // Shown with the mission display alone; nothing with neither.
    DamageOption = 0;
    MissionDisplay = 1;
    EXPECT_NE(Find(Frame(), "text", "60%"), nullptr);
    MissionDisplay = 0;
    EXPECT_EQ(Find(Frame(), "text", "60%"), nullptr);
}

TEST_F(HudTest, SpeedAndGear) {
    CarRecord& car = Cars[0];
    car.Speed = 100.0f / 3.6f + 0.001f;
    car.EngineRpm = 3000.0f;
    car.RevLimit = 6000.0f;
    ASSERT_EQ(g_Device->CreateTexture(128, 128, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &TachoDialTexture),
              D3D_OK);
    struct Case {
        int16_t gear;
        const char* glyph;
    };
    for (const Case& c : {Case{0, "<"}, Case{-1, "="}, Case{3, "3"}, Case{12, ""}}) {
        car.Gear = c.gear;
        const auto calls = Frame();
        const HudCall* speed = Find(calls, "digits", "100");
        ASSERT_NE(speed, nullptr);
        EXPECT_EQ(speed->n, (std::vector<float>{float(R - 80), float(B - 17)}));
        const HudCall* gear = After(calls, "100", "digits");
        if (*c.glyph) {
            ASSERT_NE(gear, nullptr);
            EXPECT_EQ(gear->text, c.glyph);
            EXPECT_EQ(gear->n, (std::vector<float>{float(R - 19), float(B - 22)}));
        } else {
            EXPECT_EQ(gear, nullptr);
        }
        std::vector<const HudCall*> needles;
        for (const HudCall& call : calls)
            if (call.op == "needle") needles.push_back(&call);
        ASSERT_EQ(needles.size(), 2u);
        // No dial loaded yet: dial 1, 220 km/h.
        EXPECT_NEAR(needles[0]->n[2], car.Speed * 0.069f / 220.0f * 260.0f + 2.2f, 1e-5f);
        EXPECT_EQ(needles[0]->n[3], 0.0f);
        EXPECT_NEAR(needles[1]->n[2], 0.5f * 3.1415927f + 2.2f, 1e-5f);
        EXPECT_EQ(needles[1]->n[0], float(R - 60));
        EXPECT_EQ(needles[1]->n[1], float(B - 53));
    }
    // The dial sprite; none without a texture.
    bool dial = false;
    for (const HudCall& c : Frame())
        dial |= c.op == "sprite" && c.texture == TachoDialTexture && c.n[0] == float(R - 128) &&
                c.n[1] == float(B - 128) && c.n[2] == 128.0f && c.n[6] == 128.0f;
    EXPECT_TRUE(dial);
    ReleaseTachoTextures();
    for (const HudCall& c : Frame())
        EXPECT_FALSE(c.op == "sprite" && c.n[0] == float(R - 128));

    // Cockpit mode: the rev panel and the arc; a rev limit of 0 gives 0.
    CameraMode[0] = 3;
    RaceSetup.CarPort[0] = 0;
    auto calls = Frame();
    EXPECT_EQ(Find(calls, "needle"), nullptr);
    const HudCall* arc = Find(calls, "arc");
    ASSERT_NE(arc, nullptr);
    EXPECT_EQ(arc->n, (std::vector<float>{0.5f, float(R - 128), float(B - 64)}));
    car.RevLimit = 0.0f;
    EXPECT_EQ(Find(Frame(), "arc")->n[0], 0.0f);

    // Split screen: the speed panel with the gear letter, no tacho; reversing prints the absolute speed.
    RaceSetup.SplitScreen = 1;
    car.Gear = 0;
    car.Speed = -5.0f;
    calls = Frame();
    EXPECT_EQ(Find(calls, "arc"), nullptr);
    EXPECT_EQ(Find(calls, "needle"), nullptr);
    const HudCall* header = Find(calls, "text", "L552");
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(header->n, (std::vector<float>{float(R - 6 - 40), float(B - 38)}));
    const HudCall* letter = Find(calls, "text", "N");
    ASSERT_NE(letter, nullptr);
    EXPECT_EQ(letter->n, (std::vector<float>{float(R - 12 - 10), float(B - 22)}));
    const HudCall* speed = Find(calls, "digits", "018");
    ASSERT_NE(speed, nullptr);
    EXPECT_EQ(speed->n, (std::vector<float>{float(R - 13 * 5), float(B - 21)}));
    // Miles per hour.
    MphOption = 1;
    car.Speed = 27.78f;
    EXPECT_NE(Find(Frame(), "digits", "062"), nullptr);
}

TEST_F(HudTest, Countdown) {
    view.ViewX = 10.0f;
    view.ViewY = 20.0f;
    struct Case {
        float countdown;
        bool drawn;
        uint32_t alpha;
        float z;
        float digit;
    };
    const Case cases[] = {{3.5f, true, 96, 1.6f, 4},
                          {4.0f, true, 0, 0.1f, 4},
                          {0.25f, true, 48, 0.85f, 1},
                          {0.0f, false, 0, 0, 0},
                          {9.0f, false, 0, 0, 0}};
    for (const Case& c : cases) {
        Cars[0].Countdown = c.countdown;
        const HudCall* glyph = nullptr;
        const auto calls = Frame();
        for (const HudCall& call : calls)
            if (call.op == "sprite" && call.n[5] == 2.0f && call.n[7] == 27.0f) glyph = &call;
        ASSERT_EQ(glyph != nullptr, c.drawn) << c.countdown;
        if (!glyph) continue;
        EXPECT_EQ(glyph->colour, (c.alpha << 24) | 0xFFFFFFu);
        EXPECT_NEAR(glyph->n[2], 24.0f * c.z, 1e-4f);
        EXPECT_NEAR(glyph->n[3], 25.0f * c.z, 1e-4f);
        EXPECT_NEAR(glyph->n[0], 10.0f + (640.0f - 24.0f * c.z) / 2.0f, 1e-3f);
        EXPECT_NEAR(glyph->n[1], 20.0f + (480.0f - 25.0f * c.z) * 0.33f - 30.0f, 1e-3f);
        EXPECT_EQ(glyph->n[4], 24.0f * c.digit);
        EXPECT_EQ(glyph->n[6], 24.0f * c.digit + 24.0f);
    }
}

} // namespace
