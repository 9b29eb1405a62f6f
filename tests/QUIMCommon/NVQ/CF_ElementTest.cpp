/*
 * These tests cover the base drawable element and its subclasses. They check which clauses are
 * read, and that only values that differ from the defaults are written, in a fixed order. They
 * check how position changes spread down the object hierarchy, and hit tests for points and lines.
 * The Animiere and AnimiereDelta clauses are checked too: they put animators on the scene
 * processor, which StepAnimators advances by seconds and drops once finished. The support header
 * provides Scene, ReadClauses and Written, which build a hierarchy, parse a clause text into an
 * object and print the object's clauses.
 */
#include "QUIMCommon/NVQ/CF_Element.h"

#include "QUIMCommon/NVQ/CF_Bitmap.h"
#include "QUIMCommon/NVQ/CF_Box.h"
#include "QUIMCommon/NVQ/CF_Dialog.h"
#include "QUIMCommon/NVQ/CF_Folder.h"
#include "QUIMCommon/NVQ/CF_Font.h"
#include "QUIMCommon/NVQ/CF_Image.h"
#include "QUIMCommon/NVQ/CF_Line.h"
#include "QUIMCommon/NVQ/CF_Slider.h"
#include "QUIMCommon/NVQ/CF_Sound.h"
#include "QUIMCommon/NVQ/CF_Text.h"
#include "QUIMCommon/NVQ/LinearAnimator.h"
#include "tests/QUIMCommon/NVQ/ElementTestSupport.h"

#include <gtest/gtest.h>

using namespace NVQ;
using namespace NVQ::test;

namespace {

using T3 = tCTriple<float>;

// An empty text writes only the white colour. The second case sets every member to its default, so
// it writes nothing more. The third case shows that the written order is fixed whatever the read
// order, and that z of Position becomes 0. PositionX and PositionY take only the first and second
// value. MoveDelta adds up, so (1,2,3) then (1,1,1) gives (2,3,0). Traced: 10 plus the first value
// 4 is 14, and 10 plus the second value 8 is 18.
TEST(CF_Element, StatementsAndWriteRules) {
    struct Case {
        const char* text;
        const char* written;
    } cases[] = {
        {"", "  Farbe( 255, 255, 255 );\n"},
        {"Position(0,0,0); Sichtbar(true); Tabstop(false); Alpha(255); VerlaufsRichtung(270);"
         "ZweiteFarbe(255,255,255); SchattenOffset(5,5,0); SchattenAlpha(128); SchattenFarbe(0,0,0);"
         "Verlauf(false); Schatten(false);",
         "  Farbe( 255, 255, 255 );\n"},
        {"Tabstop(true); SchattenFarbe(0,0,1); SchattenAlpha(3); SchattenOffset(1,1,0); Schatten(true);"
         "ZweiteFarbe(1,2,3); VerlaufsRichtung(90); Verlauf(true); Sichtbar(false); Alpha(7); Farbe(9,8,7);"
         "Position(1,2,3);",
         "  Position( 1, 2, 0 );\n  Farbe( 9, 8, 7 );\n  Alpha( 7 );\n  Sichtbar( false );\n"
         "  Verlauf( true );\n  VerlaufsRichtung( 90 );\n  ZweiteFarbe( 1, 2, 3 );\n  Schatten( true );\n"
         "  SchattenOffset( 1, 1, 0 );\n  SchattenAlpha( 3 );\n  SchattenFarbe( 0, 0, 1 );\n  Tabstop( true "
         ");\n"},
        {"PositionX(5,9,9);", "  Position( 5, 0, 0 );\n  Farbe( 255, 255, 255 );\n"},
        {"PositionY(9,6,9);", "  Position( 0, 6, 0 );\n  Farbe( 255, 255, 255 );\n"},
        {"MoveDelta(1,2,3); MoveDelta(1,1,1);", "  Position( 2, 3, 0 );\n  Farbe( 255, 255, 255 );\n"},
        {"Position(10,10,0); MoveDeltaX(4,5,6); MoveDeltaY(7,8,9);",
         "  Position( 14, 18, 0 );\n  Farbe( 255, 255, 255 );\n"},
        // A value that fails to parse still sets the member, to what was read.
        {"Alpha(x);", "  Farbe( 255, 255, 255 );\n  Alpha( 0 );\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        CF_Element element;
        ReadClauses(element, c.text);
        EXPECT_EQ(Written(element), c.written);
    }
}

// Clone and AssignFrom reproduce the full written text, nested event included. Create makes a new
// object of the same class with default values only.
TEST(CF_Element, CopiesAndReset) {
    CF_Element element;
    ReadClauses(element, "Position(3,4,0); Farbe(1,2,3); Alpha(9); Tabstop(true); Schatten(true);"
                         "Event 7::E { EventID(4,13,2); }");
    const std::string written = Written(element);
    std::unique_ptr<CF_Element> clone(element.Clone());
    EXPECT_EQ(Written(*clone), written);
    CF_Element assigned;
    assigned.AssignFrom(element);
    EXPECT_EQ(Written(assigned), written);
    std::unique_ptr<CF_Object> created(element.Create());
    EXPECT_EQ(Written(dynamic_cast<CF_Element&>(*created)), "  Farbe( 255, 255, 255 );\n");

    // Reset brings back the white colour and a white second colour, whatever was set before.
    element.SetColour({0, 0, 9});
    element.Reset();
    EXPECT_EQ(Written(element), "  Farbe( 255, 255, 255 );\n");
    EXPECT_EQ(element.GetSecondColour(), (T3{255, 255, 255}));
    EXPECT_TRUE(element.IsElement());
    EXPECT_FALSE(element.HasSize());
}

// Hierarchy built here: A holds folder F, which holds B, and A also holds line C, which holds D.
TEST(CF_Element, MovesCarryTheHierarchyAlong) {
    Scene scene;
    auto* a = scene.Add<CF_Element>("1::A");
    scene.Add<CF_Folder>("2::F", "1::A"); // not an element: passed over, its children still move
    auto* b = scene.Add<CF_Element>("3::B", "2::F");
    auto* c = scene.Add<CF_Line>("4::C", "1::A");
    auto* d = scene.Add<CF_Element>("5::D", "4::C");
    b->SetPosition({1, 1, 0});

    // Setting the position A already has triggers no move of any child.
    a->SetPosition(a->GetPosition()); // the same place: no child moves
    EXPECT_EQ(c->GetPosition(), (T3{0, 0, 0}));

    // A moves by the delta (10,20). C and D move along, and the line's end goes from its default
    // (20,20) to (30,40). B under the folder stays at (1,1,0).
    a->SetPosition({10, 20, 30}); // z is always 0
    EXPECT_EQ(a->GetPosition(), (T3{10, 20, 0}));
    EXPECT_EQ(c->GetPosition(), (T3{10, 20, 0}));
    EXPECT_EQ(c->GetEndPosition(), (T3{30, 40, 0})); // the line keeps its vector
    EXPECT_EQ(d->GetPosition(), (T3{10, 20, 0}));
    EXPECT_EQ(b->GetPosition(), (T3{1, 1, 0})); // a move stops at a child that is not an element

    // PositionY moves C from y 20 to y 5 and D with it, and the line end goes to (30,25). MoveTo
    // the origin is a delta of (-10,-5), giving the end (20,20).
    ReadClauses(*c, "PositionY(99,5,99);");
    EXPECT_EQ(c->GetPosition(), (T3{10, 5, 0}));
    EXPECT_EQ(d->GetPosition(), (T3{10, 5, 0}));
    c->MoveTo({0, 0, 0});
    EXPECT_EQ(c->GetEndPosition(), (T3{20, 20, 0}));
    EXPECT_EQ(d->GetPosition(), (T3{0, 0, 0}));

    // The descendants are every element below, also those below a folder.
    std::vector<CF_Element*> below;
    // Unlike a move, the collection reaches B under the folder; the expected order is b, c, d.
    a->CollectDescendants(below);
    EXPECT_EQ(below, (std::vector<CF_Element*>{b, c, d}));
}

// A point element contains only its exact position. The line from (10,10) to (0,4) contains both
// ends and its midpoint (5,7). It does not contain a point past an end, a point off the line, or a
// point with z 1.
TEST(CF_Element, HitTests) {
    CF_Element point;
    point.SetPosition({5, 5, 0});
    EXPECT_TRUE(point.ContainsPoint({5, 5, 0}));
    EXPECT_FALSE(point.ContainsPoint({5, 5.01f, 0}));

    CF_Line line; // pointing left and up
    line.SetPosition({10, 10, 0});
    line.SetEndPosition({0, 4, 0});
    for (T3 inside : {T3{0, 4, 0}, T3{10, 10, 0}, T3{5, 7, 0}})
        EXPECT_TRUE(line.ContainsPoint(inside));
    for (T3 outside : {T3{11, 10, 0}, T3{5, 3, 0}, T3{5, 7, 1}})
        EXPECT_FALSE(line.ContainsPoint(outside));
    // The box is a corner plus an extent: (0,4) plus (10,6) reaches (10,10) and holds the whole
    // line, while an extent of 9 misses the start point.
    EXPECT_TRUE(line.LiesWithin({{0, 4, 0}, {10, 6, 0}}));
    EXPECT_FALSE(line.LiesWithin({{0, 4, 0}, {9, 6, 0}}));
    EXPECT_FALSE(line.LiesWithin({{10, 10, 0}, {-10, -6, 0}})); // the box itself is not turned round
}

// Box A carries child B at (5,5). After 1 s of the 2 s colour animation the colour is halfway from
// white to (10,20,30), for example (255+10)/2 = 132.5. AnimiereDelta adds to the current value, so
// alpha goes from 200 to 220 and A moves from the origin to (100,50,0). B moves by the same delta
// to (105,55,0). Size takes z as 0. After the second step every animator has finished and been
// removed.
TEST(CF_Element, AnimationClauses) {
    Scene scene;
    auto* a = scene.Add<CF_Box>("1::A");
    auto* b = scene.Add<CF_Element>("2::B", "1::A");
    b->SetPosition({5, 5, 0});
    a->SetAlpha(200);
    ReadClauses(*a, "Animiere(0, Farbe, 0, 0, 255); Animiere(2, Farbe, 10, 20, 30);"
                    "AnimiereDelta(-1, Alpha, 20); AnimiereDelta(1, Position, 100, 50, 9);"
                    "Animiere(1, Groesse, 40, 30, 7); Tabstop(true);");
    EXPECT_TRUE(a->GetTabstop()); // the body goes on after the clauses
    auto& animators = scene.processor.GetAnimators();
    EXPECT_EQ(animators.size(), 5u); // colour (the second clause), alpha, position of A and B, size

    scene.processor.StepAnimators(1.0f);
    EXPECT_EQ(a->GetAlpha(), 220); // a duration of -1 runs 1 s
    EXPECT_EQ(a->GetColour(), (T3{132.5f, 137.5f, 142.5f}));
    EXPECT_EQ(a->GetPosition(), (T3{100, 50, 0}));
    EXPECT_EQ(b->GetPosition(), (T3{105, 55, 0}));
    EXPECT_EQ(a->GetSize(), (T3{40, 30, 0}));
    scene.processor.StepAnimators(1.0f);
    EXPECT_EQ(a->GetColour(), (T3{10, 20, 30}));
    EXPECT_TRUE(animators.empty());
}

// Each case stops the body at its Animiere clause: there is no scheduler, the property cannot be
// animated, or a bracket, comma or ";" is missing. So the later Tabstop(true) is never applied. An
// error report with "FEHLER" is expected exactly when a scheduler exists and no animator was made.
TEST(CF_Element, ClausesThatEndTheBody) {
    struct Case {
        const char* text;
        bool withScheduler;
        size_t animators;
    } cases[] = {
        {"Animiere(1, Farbe, 1, 2, 3); Tabstop(true);", false, 0}, // no scheduler: dropped
        {"Animiere(1, Sichtbar, true); Tabstop(true);", true, 0},  // not animatable
        {"Animiere 1, Farbe, 1, 2, 3); Tabstop(true);", true, 0},
        {"Animiere(1 Farbe, 1, 2, 3); Tabstop(true);", true, 0},
        {"Animiere(1, Farbe, 1, 2, 3; Tabstop(true);", true, 0},
        {"Animiere(1, Farbe, 1, 2, 3) Tabstop(true);", true, 0},
        {"Animiere(1, Farbe, 1, 2, 3);", true, 1}, // ";" as the last token is complete
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Scene scene;
        if (!c.withScheduler) scene.project.SetParent(nullptr);
        auto* element = scene.Add<CF_Element>("1::A");
        std::string log;
        g_ObjectLog.SetCapture(&log);
        ReadClauses(*element, c.text);
        g_ObjectLog.SetCapture(nullptr);
        EXPECT_FALSE(element->GetTabstop());
        EXPECT_EQ(scene.processor.GetAnimators().size(), c.animators);
        EXPECT_EQ(c.withScheduler && c.animators == 0, log.find("FEHLER") != std::string::npos) << log;
    }
}

} // namespace

namespace {

// Each class's new object writes only its fixed properties. Create plus ReadClauses on that text
// must write the same text again, so reading and writing agree for every class listed.
TEST(CF_Element, NewObjectsOfEveryClassWriteOnlyTheirFixedProperties) {
    RegisterAllKeywords();
    const std::string element = "  Farbe( 255, 255, 255 );\n";
    const std::string rectangle = element + "  Groesse( 20, 20, 0 );\n";
    struct Case {
        std::unique_ptr<CF_NamedObject> object;
        std::string written;
    };
    Case cases[] = {
        {std::make_unique<CF_Element>(), element},
        {std::make_unique<CF_Line>(), element + "  EndPosition( 20, 20, 0 );\n"},
        {std::make_unique<CF_AbstractRectangular>(), rectangle},
        {std::make_unique<CF_Box>(), rectangle},
        {std::make_unique<CF_AbstractBitmapped>(), rectangle},
        {std::make_unique<CF_Text>(), rectangle + "  Font(  );\n"},
        {std::make_unique<CF_Image>(), rectangle + "  BitmapSkalieren( true );\n"},
        {std::make_unique<CF_Dialog>(),
         "  Farbe( 0, 0, 0 );\n  Groesse( 640, 480, 0 );\n  Filled( true );\n"},
        {std::make_unique<CF_Slider>(), rectangle},
        {std::make_unique<CF_Ressource>(), "  Pfad( \"\" );\n"},
        {std::make_unique<CF_Sound>(), "  Pfad( \"\" );\n"},
        {std::make_unique<CF_Bitmap>(), "  Pfad( \"\" );\n"},
        {std::make_unique<CF_Font>(), "  Pfad( \"\" );\n  BuchstabenSkalierung( 100, 100, 100 );\n"},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.object->GetTypeName());
        EXPECT_EQ(Written(*c.object), c.written);
        // The same after a round trip through the written text.
        std::unique_ptr<CF_NamedObject> read(dynamic_cast<CF_NamedObject*>(c.object->Create()));
        ReadClauses(*read, c.written);
        EXPECT_EQ(Written(*read), c.written);
    }
}

// Groesse drops z, and Filled(false) is not written for a text, though UID is. The third case sets
// every text member to its default, so nothing more is written. Font is always written, even with
// no font set.
TEST(CF_Element, RectangularAndTextMembers) {
    struct Case {
        const char* text;
        const char* written; // after the rectangle's properties
    } cases[] = {
        {"Groesse(100, 50, 7);", "  Groesse( 100, 50, 0 );\n  Font(  );\n"},
        {"Filled(false); UID(1:2:3);", "  Groesse( 20, 20, 0 );\n  UID( 1:2:3 );\n  Font(  );\n"},
        {"Skalieren(true); WordWrap(false); HAlign(0); VAlign(0); BuchstabenSkalierung(100,100,100);",
         "  Groesse( 20, 20, 0 );\n  Font(  );\n"},
        {"Skalieren(false); WordWrap(true); HAlign(1); VAlign(2); String(\"a b\"); Font(7::F);"
         "BuchstabenSkalierung(50,60,70); DistanzSkalierung(1,2,3);",
         "  Groesse( 20, 20, 0 );\n  String( \"a b\" );\n  Font( 7::F );\n  HAlign( 1 );\n  VAlign( 2 );\n"
         "  WordWrap( true );\n  Skalieren( false );\n  BuchstabenSkalierung( 50, 60, 70 );\n"
         "  DistanzSkalierung( 1, 2, 3 );\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        CF_Text text;
        ReadClauses(text, c.text);
        EXPECT_EQ(Written(text), "  Farbe( 255, 255, 255 );\n" + std::string(c.written));
        CF_Text copy;
        copy.AssignFrom(text);
        EXPECT_EQ(Written(copy), Written(text));
    }
    CF_Text text;
    ReadClauses(text, "HAlign(2); Skalieren(false); BuchstabenSkalierung(1,1,1); Font(7::F);");
    // Reset clears every text member read above back to the default text.
    text.Reset();
    EXPECT_EQ(Written(text), "  Farbe( 255, 255, 255 );\n  Groesse( 20, 20, 0 );\n  Font(  );\n");

    // A newly made box is not filled, but a reset one is, and only texts among these count as
    // bitmapped.
    CF_Box box;
    EXPECT_FALSE(box.IsFilled());
    box.Reset();
    EXPECT_TRUE(box.IsFilled()); // a reset box is filled
    EXPECT_TRUE(box.HasSize());
    EXPECT_FALSE(box.IsBitmapped());
    EXPECT_TRUE(text.IsBitmapped());
}

// Renaming a bitmap or font through the project updates every image and text that names it, and
// both images follow the bitmap. ExecEngine is read but neither makes a viewer nor is written.
TEST(CF_Element, ImagesAndTextsFollowRenamedResources) {
    Scene scene;
    auto* first = scene.Add<CF_Image>("1::I");
    auto* second = scene.Add<CF_Image>("2::J");
    auto* text = scene.Add<CF_Text>("3::T");
    scene.Add<CF_Bitmap>("4::Logo");
    scene.Add<CF_Font>("5::Arial");
    ReadClauses(*first, "Bitmap(4::Logo); BitmapSkalieren(false); ExecEngine(\"InitViewer\");");
    ReadClauses(*second, "Bitmap(4::Logo);");
    ReadClauses(*text, "Font(5::Arial);");
    EXPECT_EQ(first->GetCarViewer(), nullptr); // no viewer is made here
    EXPECT_EQ(Written(*first), "  Farbe( 255, 255, 255 );\n  Groesse( 20, 20, 0 );\n  Bitmap( 4::Logo );\n"
                               "  BitmapSkalieren( false );\n");

    ResetTokenizerForTests(); // a rename tokenises the new name
    EXPECT_TRUE(scene.project.RenameObject(scene.project.FindObject("4::Logo"), "4::Title"));
    ResetTokenizerForTests();
    EXPECT_TRUE(scene.project.RenameObject(scene.project.FindObject("5::Arial"), "5::Serif"));
    EXPECT_EQ(first->GetBitmap(), "4::Title");
    EXPECT_EQ(second->GetBitmap(), "4::Title");
    EXPECT_EQ(text->GetFont(), "5::Serif");
    // The image no longer names "4::Logo", so renaming it changes nothing and returns false.
    EXPECT_FALSE(first->RenameReferences("4::Logo", "x"));
}

// Traced: the line end goes from its default (20,20,0) plus (10,0,5) to (30,20,0), dropping z.
// Distance scaling goes from 100 per axis plus (0,10,0) to (100,110,100). Both scalings keep their
// z, while size drops it.
TEST(CF_Element, AnimatedLineSizeAndTextScalings) {
    Scene scene;
    auto* line = scene.Add<CF_Line>("1::L");
    auto* text = scene.Add<CF_Text>("2::T");
    ReadClauses(*line, "AnimiereDelta(1, EndPosition, 10, 0, 5);");
    ReadClauses(
        *text, "Animiere(1, BuchstabenSkalierung, 50, 50, 50); AnimiereDelta(1, DistanzSkalierung, 0, 10, 0);"
               "Animiere(1, Groesse, 1, 2, 3);");
    EXPECT_EQ(scene.processor.GetAnimators().size(), 4u);
    scene.processor.StepAnimators(1.0f);
    EXPECT_EQ(line->GetEndPosition(), (T3{30, 20, 0}));
    EXPECT_EQ(text->GetLetterScaling(), (T3{50, 50, 50}));
    EXPECT_EQ(text->GetDistanceScaling(), (T3{100, 110, 100}));
    EXPECT_EQ(text->GetSize(), (T3{1, 2, 0}));
}

} // namespace
