/*
 * Checks how resources resolve their file path against the project, which clauses they read and
 * write, and how loading, copying, backups and resets treat the handles they hold. Handles are set
 * directly through setters, and the checks concern the bookkeeping around them: load attempts,
 * pending resets, load flags, the colour key and the sound id. Reading goes through ReadClauses,
 * writing at indent 1 through Written, and error reports are caught in a log string.
 */
#include "QUIMCommon/NVQ/CF_Ressource.h"

#include "QUIMCommon/NVQ/CF_Bitmap.h"
#include "QUIMCommon/NVQ/CF_Font.h"
#include "QUIMCommon/NVQ/CF_Sound.h"
#include "QUIMCommon/NVQ/CF_Video.h"
#include "QUIMCommon/NVQ/ResolveProjectPath.h"
#include "tests/QUIMCommon/NVQ/ElementTestSupport.h"

#include <gtest/gtest.h>

using namespace NVQ;
using namespace NVQ::test;

namespace {

// Stand-ins for loaded handles: the resources only keep and compare the pointers.
int g_textureSlot, g_otherTextureSlot, g_fontSlot;
TextureRecord* const kTexture = reinterpret_cast<TextureRecord*>(&g_textureSlot);
TextureRecord* const kOtherTexture = reinterpret_cast<TextureRecord*>(&g_otherTextureSlot);
CDX8Font* const kFont = reinterpret_cast<CDX8Font*>(&g_fontSlot);

TEST(CF_Ressource, ResolvePathAgainstTheProjectFile) {
    // An absolute resource folder replaces the project file's folder, a relative one is joined
    // after it, and an empty one leaves that folder alone. "." parts vanish and ".." removes the
    // part before it, so "FrontEnd" plus "..\\Shared\\.\\a.tga" becomes "Shared\\a.tga". A Pfad
    // with a drive or a leading backslash ignores both folders, and a project file with no folder
    // part, even one of 300 characters, leaves the Pfad as written.
    struct Case {
        const char* pfad;
        const char* resources;
        std::string projectFile;
        const char* expected;
    } cases[] = {
        {"Bitmaps\\logo.tga", "C:\\Game\\Res", "FrontEnd\\runtime.qvx", "C:\\Game\\Res\\Bitmaps\\logo.tga"},
        {"Bitmaps\\logo.tga", "Res", "FrontEnd\\runtime.qvx", "FrontEnd\\Res\\Bitmaps\\logo.tga"},
        {"Bitmaps\\logo.tga", "", "FrontEnd\\runtime.qvx", "FrontEnd\\Bitmaps\\logo.tga"},
        {"..\\Shared\\.\\a.tga", "", "FrontEnd\\runtime.qvx", "Shared\\a.tga"},
        {"C:\\Game\\..\\Other\\.\\a.tga", "Res", "FrontEnd\\runtime.qvx", "C:\\Other\\a.tga"},
        {"\\Root\\a.tga", "Res", "FrontEnd\\runtime.qvx", "\\Root\\a.tga"},
        {"a.tga", "", "runtime.qvx", "a.tga"},
        {"", "Res", "FrontEnd\\runtime.qvx", ""},
        {"a.tga", "", std::string(300, 'x'), "a.tga"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pfad);
        Scene scene;
        scene.project.SetRessourcenPfad(c.resources);
        scene.project.SetProjectPath(c.projectFile);
        CF_Bitmap* bitmap = AddNamed<CF_Bitmap>(scene.project, "1::B");
        bitmap->SetPfad(c.pfad);
        EXPECT_EQ(bitmap->ResolvePath(), c.expected);
    }
    CF_Bitmap orphan; // not in a project: the path as written
    orphan.SetPfad("x\\..\\y.tga");
    EXPECT_EQ(orphan.ResolvePath(), "x\\..\\y.tga");
    Scene scene;
    // A path of 270 characters resolves to an empty string instead of a shortened one.
    EXPECT_EQ(ResolveProjectPath(scene.project, std::string(270, 'a')), "");
}

TEST(CF_Ressource, PropertiesCommandsAndWriteRules) {
    // Pfad is written every time, Löcher and Lochfarbe only when holes are on, and a zero letter
    // scaling is not written. The error field tells whether the log should contain a line with
    // FEHLER.
    struct Case {
        std::unique_ptr<CF_Ressource> resource;
        const char* text;
        const char* written;
        bool error;
    } cases[] = {
        {std::make_unique<CF_Bitmap>(),
         "Pfad(\"a\\\\b.tga\"); L\xF6"
         "cher(false); Lochfarbe(0,0,0); Load();",
         "  Pfad( \"a\\\\b.tga\" );\n", false},
        {std::make_unique<CF_Bitmap>(),
         "L\xF6"
         "cher(true); Lochfarbe(1,0,0);",
         "  Pfad( \"\" );\n  L\xF6"
         "cher( true );\n  Lochfarbe( 1, 0, 0 );\n",
         false},
        {std::make_unique<CF_Font>(), "BuchstabenSkalierung(0,0,0); Unload();", "  Pfad( \"\" );\n", false},
        {std::make_unique<CF_Sound>(), "Play(); Stop(); Load(); Unload(); Pfad(\"s.wav\");",
         "  Pfad( \"s.wav\" );\n", false},
        {std::make_unique<CF_Video>(), "Play(); Stop();", "  Pfad( \"\" );\n", false},
        // A command without its brackets or ";" ends the body with a report.
        {std::make_unique<CF_Bitmap>(), "Load; Pfad(\"x\");", "  Pfad( \"\" );\n", true},
        {std::make_unique<CF_Bitmap>(), "Load() Pfad(\"x\");", "  Pfad( \"\" );\n", true},
        {std::make_unique<CF_Sound>(), "Play; Pfad(\"x\");", "  Pfad( \"\" );\n", true},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::string log;
        g_ObjectLog.SetCapture(&log);
        ReadClauses(*c.resource, c.text);
        g_ObjectLog.SetCapture(nullptr);
        EXPECT_EQ(Written(*c.resource), c.written);
        EXPECT_EQ(log.find("FEHLER") != std::string::npos, c.error) << log;
    }
}

TEST(CF_Ressource, BitmapLoadBookkeeping) {
    CF_Bitmap bitmap;
    // The second Load adds no attempt, and with no texture the bitmap stays unloaded, so Unload
    // has nothing to do and returns false.
    ReadClauses(bitmap, "Load(); Load();");
    EXPECT_EQ(bitmap.GetLoadAttempts(), 1); // asked once
    EXPECT_FALSE(bitmap.IsLoaded());
    EXPECT_FALSE(bitmap.Unload()); // nothing to unload
    // With no holes read the load flags are 1 and the colour key holds only its FF top byte.
    EXPECT_EQ(bitmap.GetLoadFlags(), 1u);
    EXPECT_EQ(bitmap.GetColourKey(), 0xFF000000u);

    bitmap.SetTexture(kTexture);
    bitmap.SetLoaded(true);
    // Unload drops the texture and clears the pending reset, and the following Load counts as a
    // fresh first attempt.
    ReadClauses(bitmap, "Unload(); Load();");
    EXPECT_EQ(bitmap.GetTexture(), nullptr);
    EXPECT_FALSE(bitmap.IsResetPending());
    EXPECT_EQ(bitmap.GetLoadAttempts(), 1); // tried again

    // Each colour component is cut to its low byte below the fixed FF top byte: 255.9 gives FF, -1
    // gives FF and 300 gives 2C. Holes add 2 to the load flags, making 3.
    ReadClauses(bitmap, "L\xF6"
                        "cher(true); Lochfarbe(255.9, -1, 300);");
    EXPECT_EQ(bitmap.GetLoadFlags(), 3u);
    EXPECT_EQ(bitmap.GetColourKey(), 0xFFFFFF2Cu);
}

TEST(CF_Ressource, CopiesNeverShareLoadedHandles) {
    CF_Bitmap bitmap;
    ReadClauses(bitmap, "Pfad(\"a.tga\"); L\xF6"
                        "cher(true);");
    bitmap.SetTexture(kTexture);
    bitmap.SetLoaded(true);
    bitmap.SetLoadAttempts(1);

    // A clone takes the path and the holes but no texture, no loaded state and no attempts.
    std::unique_ptr<CF_Bitmap> clone(bitmap.Clone());
    EXPECT_EQ(clone->GetPfad(), "a.tga");
    EXPECT_TRUE(clone->HasHoles());
    EXPECT_EQ(clone->GetTexture(), nullptr);
    EXPECT_FALSE(clone->IsLoaded());
    EXPECT_EQ(clone->GetLoadAttempts(), 0);

    CF_Bitmap other;
    other.SetTexture(kOtherTexture);
    other.SetLoaded(true);
    other.SetLoadAttempts(1);
    other.AssignFrom(bitmap); // a new path: the own texture stays and is dropped by the next load
    EXPECT_EQ(other.GetTexture(), kOtherTexture);
    EXPECT_TRUE(other.IsResetPending());
    EXPECT_FALSE(other.HasHoles()); // the holes are not assigned
    // The pending reset makes Load release the kept texture first, and it counts one attempt.
    other.Load();
    EXPECT_EQ(other.GetTexture(), nullptr);
    EXPECT_EQ(other.GetLoadAttempts(), 1);

    // A backup keeps no handle and no holes. Recalling it keeps the bitmap's own texture; the holes are
    // gone, so the next load makes the texture again without the colour key.
    bitmap.StoreBackup();
    const auto* backup = dynamic_cast<CF_Bitmap*>(bitmap.GetBackup());
    EXPECT_EQ(backup->GetTexture(), nullptr);
    EXPECT_FALSE(backup->HasHoles());
    bitmap.RecallBackup();
    EXPECT_EQ(bitmap.GetTexture(), kTexture);
    EXPECT_FALSE(bitmap.HasHoles());
    EXPECT_EQ(bitmap.GetColourKey(), 0xFF000000u);
    EXPECT_TRUE(bitmap.IsResetPending());
    // Without holes, a recall with nothing changed asks for no reload.
    CF_Bitmap plain;
    ReadClauses(plain, "Pfad(\"p.tga\"); Lochfarbe(1, 2, 3);");
    plain.StoreBackup();
    plain.RecallBackup();
    EXPECT_FALSE(plain.IsResetPending());
    // Once the bitmap is unloaded, recalling the backup leaves the texture null as well.
    bitmap.Unload();
    bitmap.RecallBackup();
    EXPECT_EQ(bitmap.GetTexture(), nullptr);

    CF_Font font;
    font.SetFont(kFont);
    ReadClauses(font, "BuchstabenSkalierung(50, 50, 50);");
    std::unique_ptr<CF_Font> fontClone(font.Clone());
    // A font clone takes the scaling but not the font handle.
    EXPECT_EQ(fontClone->GetFont(), nullptr);
    EXPECT_EQ(fontClone->GetLetterScaling(), (tCTriple<float>{50, 50, 50}));
    CF_Font target;
    target.SetFont(kFont);
    target.AssignFrom(font); // a changed scaling
    EXPECT_TRUE(target.IsResetPending());
    // Load answers the pending reset by dropping the font and returns true.
    EXPECT_TRUE(target.Load());
    EXPECT_EQ(target.GetFont(), nullptr);
    // Unloading a font that holds a handle returns true and marks a reset pending; the second
    // Unload finds nothing and returns false.
    EXPECT_TRUE(font.Unload());
    EXPECT_TRUE(font.IsResetPending());
    EXPECT_FALSE(font.Unload());

    CF_Sound sound;
    sound.SetPfad("a.wav");
    sound.SetSoundId(7);
    std::unique_ptr<CF_Sound> soundClone(sound.Clone());
    // A clone starts with sound id 0, so it never shares the source's sound.
    EXPECT_EQ(soundClone->GetSoundId(), 0u);
    CF_Sound same, moved;
    same.SetPfad("a.wav");
    same.SetSoundId(3);
    moved.SetPfad("b.wav");
    moved.SetSoundId(4);
    same.AssignFrom(sound);
    moved.AssignFrom(sound);
    EXPECT_EQ(same.GetSoundId(), 3u);  // same path: keeps its own id
    EXPECT_EQ(moved.GetSoundId(), 0u); // new path: its own id unloaded
    EXPECT_EQ(moved.GetPfad(), "a.wav");
}

TEST(CF_Ressource, ResetsAndSoundIdRules) {
    CF_Font font;
    ReadClauses(font, "Pfad(\"f.tga\"); BuchstabenSkalierung(1, 2, 3);");
    font.SetFont(kFont);
    // Reset sets the scaling back to 100 on each axis and empties both the font handle and the
    // path.
    font.Reset();
    EXPECT_EQ(font.GetLetterScaling(), (tCTriple<float>{100, 100, 100}));
    EXPECT_EQ(font.GetFont(), nullptr);
    EXPECT_EQ(font.GetPfad(), "");
    // A scaling of 0, 0, 0 is not written, so the font reads back at full size.
    ReadClauses(font, "BuchstabenSkalierung(0, 0, 0);");
    const std::string text = Written(font);
    EXPECT_EQ(text.find("BuchstabenSkalierung"), std::string::npos) << text;
    CF_Font readBack;
    ReadClauses(readBack, text);
    EXPECT_EQ(readBack.GetLetterScaling(), (tCTriple<float>{100, 100, 100}));

    CF_Bitmap bitmap;
    ReadClauses(bitmap, "Pfad(\"b.tga\"); L\xF6"
                        "cher(true); Lochfarbe(1,2,3); Load();");
    // Reset clears the path, holes, colour and load attempts, so only the empty Pfad is written.
    bitmap.Reset();
    EXPECT_EQ(Written(bitmap), "  Pfad( \"\" );\n");
    EXPECT_EQ(bitmap.GetLoadAttempts(), 0);

    CF_Sound sound;
    EXPECT_TRUE(sound.Stop()); // never loaded
    EXPECT_TRUE(sound.Unload());
    EXPECT_FALSE(sound.Load()); // no sound table: id 0
    EXPECT_FALSE(sound.Play());
    sound.SetSoundId(5);
    // With an id set, Load succeeds; Reset leaves the id, and only Unload clears it to 0.
    EXPECT_TRUE(sound.Load());
    sound.Reset();
    EXPECT_EQ(sound.GetSoundId(), 5u); // a reset keeps the id
    EXPECT_TRUE(sound.Unload());
    EXPECT_EQ(sound.GetSoundId(), 0u);
    CF_Video video;
    // A video with nothing loaded does not play.
    EXPECT_FALSE(video.Play());
}

} // namespace
