/*
 * Builds every file of one car folder in memory as pairs of game path and bytes, then either lists
 * those paths or writes them under a root directory. CarFolder does all the building in its
 * constructor, in a fixed order, and each model goes through Model, which encodes the mesh and
 * adds its material text beside it. Game paths use backslashes and start with Autos\<model>\, and
 * HostPath turns them into host paths only when writing. CarSeatPoint derives the seat from the
 * spec's box, and the driver, arms and cockpit are all placed relative to it.
 */
#include "tools/formats/CarWriter.h"
#include "tools/formats/CobWriter.h"
#include "tools/formats/MoxMeshBuilder.h"
#include "tools/formats/MoxWriter.h"
#include "tools/formats/MtlWriter.h"
#include "tools/formats/PtxWriter.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <utility>

// Fifteen 0xRRGGBB colours. The paint material lists all of them, and Driver picks arm colours
// from them by driver index.
const std::array<uint32_t, 15> kCarPaintColours = {0xC81E1E, 0x1E50C8, 0xE6C31E, 0x1E9632, 0xE6E6E6,
                                                   0x202020, 0xE67814, 0x8C28B4, 0x28B4C8, 0x969696,
                                                   0x6E3C1E, 0xF0A0B4, 0x0A2864, 0x78B428, 0xB4B4A0};

namespace {

// White by default. The second class word of 1 marks the material as textured, as in the demo
// objects.
MtlMaterialText Textured(uint32_t id, const std::string& texture, uint32_t diffuse = 0xFFFFFF) {
    MtlMaterialText m = MtlPlain(id, {diffuse});
    m.matClass = std::array<uint32_t, 4>{0, 1, 0, 0};
    m.textureName = texture;
    return m;
}

std::vector<uint32_t> PaintList() {
    return {kCarPaintColours.begin(), kCarPaintColours.end()};
}

// The files of one car folder, in writing order.
class CarFolder {
public:
    // The box is read as x0, x1, y0, y1, z0, z1. Build runs here, so Files is complete after
    // construction. m_spec is kept by reference, so the spec must outlive the folder.
    explicit CarFolder(const CarFolderSpec& spec) : m_spec(spec) {
        const auto& b = spec.box;
        x0 = b[0], x1 = b[1], y0 = b[2], y1 = b[3], z0 = b[4], z1 = b[5];
        Build();
    }
    const std::vector<std::pair<std::string, std::string>>& Files() const { return m_files; }

private:
    std::string Car(const std::string& rest) const { return "Autos\\" + m_spec.model + "\\" + rest; }

    // Files keep the order they are added in, and a repeated path is added again, not replaced.
    void Add(const std::string& path, std::string bytes) { m_files.emplace_back(path, std::move(bytes)); }

    // "<stem>.<mox ending>" and "<stem>.MTL" (the loader's name for the material text).
    void Model(const std::string& stem, const std::string& moxEnding, const MoxFileModel& model,
               const std::vector<MtlMaterialText>& materials) {
        Add(stem + "." + moxEnding, BuildMox(model));
        std::string text, error;
        // When WriteMtlText fails, the error is dropped and only the mesh file is added.
        if (WriteMtlText(materials, &text, &error)) Add(stem + ".MTL", text);
    }

    void Texture(const std::string& path, const RgbaImage& image) {
        Add(path, BuildPtx(image, PtxPixelFormat::A8R8G8B8));
    }

    // Bands `period` pixels wide alternate a and b, across x when vertical and down y otherwise:
    // period 4 gives rows 0 to 3 as a and 4 to 7 as b.
    static RgbaImage Stripes(int32_t w, int32_t h, uint32_t a, uint32_t b, int32_t period, bool vertical) {
        RgbaImage image(w, h, a);
        for (int32_t y = 0; y < h; ++y)
            for (int32_t x = 0; x < w; ++x)
                if (((vertical ? x : y) / period) % 2) image.at(x, y) = b;
        return image;
    }

    // This call order is the file order that both CarFolderFiles and WriteCarFolder see.
    void Build() {
        Body();
        BodyLow();
        Wheels(false);
        Wheels(true);
        Shadow();
        const CobFileHull hull = BoxHull(x0, x1, y0, y1, z0, z1);
        Add(Car(m_spec.model + "_colli.cob"), BuildCob(hull));
        Textures();
        for (int driver = 0; driver < 12; ++driver)
            Driver(driver);
        Cockpit();
    }

    void Body() {
        // The paint box is inset by e on x and z, so the lights, lettering and plates, which lie
        // on the outer box faces, sit just outside it and not in the same plane.
        const float h = y1 - y0, l = z1 - z0, w = x1 - x0, e = 0.1f;
        const float belt = y0 + 0.55f * h;
        MoxMeshBuilder m;
        m.Part(0); // paint
        m.Box(x0 + e, x1 - e, y0, belt, z0 + e, z1 - e);
        m.Part(1); // glass
        // The glass cabin runs from the belt to the roof, inset 15% of the width at each side, and
        // from 30% of the length to 35% short of the front.
        m.Box(x0 + 0.15f * w, x1 - 0.15f * w, belt, y1, z0 + 0.3f * l, z1 - 0.35f * l);
        // Brake lights on the rear face, left and right.
        const float ly0 = y0 + 0.35f * h, ly1 = y0 + 0.48f * h;
        const MeshVec3 back{0, 0, -1};
        m.Part(2);
        m.Flat({MeshVec3{x0 + 0.5f, ly0, z0}, MeshVec3{x0 + 0.5f, ly1, z0}, MeshVec3{x0 + 0.3f * w, ly1, z0},
                MeshVec3{x0 + 0.3f * w, ly0, z0}},
               back);
        m.Part(3);
        m.Flat({MeshVec3{x1 - 0.3f * w, ly0, z0}, MeshVec3{x1 - 0.3f * w, ly1, z0},
                MeshVec3{x1 - 0.5f, ly1, z0}, MeshVec3{x1 - 0.5f, ly0, z0}},
               back);
        // Lettering along the doors: the first on the left side, the second on the right.
        const float sy0 = y0 + 0.2f * h, sy1 = y0 + 0.4f * h;
        m.Part(4);
        m.Flat({MeshVec3{x0, sy0, z0 + 0.6f * l}, MeshVec3{x0, sy1, z0 + 0.6f * l},
                MeshVec3{x0, sy1, z0 + 0.35f * l}, MeshVec3{x0, sy0, z0 + 0.35f * l}},
               MeshVec3{-1, 0, 0});
        m.Part(5);
        m.Flat({MeshVec3{x1, sy0, z0 + 0.25f * l}, MeshVec3{x1, sy1, z0 + 0.25f * l},
                MeshVec3{x1, sy1, z0 + 0.75f * l}, MeshVec3{x1, sy0, z0 + 0.75f * l}},
               MeshVec3{1, 0, 0});
        // Number plates at the rear and the front.
        const float px = 0.2f * w, py0 = y0 + 0.12f * h, py1 = y0 + 0.25f * h;
        m.Part(6);
        m.Flat({MeshVec3{px, py0, z0}, MeshVec3{px, py1, z0}, MeshVec3{-px, py1, z0}, MeshVec3{-px, py0, z0}},
               back);
        m.Flat({MeshVec3{-px, py0, z1}, MeshVec3{-px, py1, z1}, MeshVec3{px, py1, z1}, MeshVec3{px, py0, z1}},
               MeshVec3{0, 0, 1});
        const MoxFileModel model = m.Finish({1, 2, 3, 4, 5, 6, 7});
        Model(Car(m_spec.model), "mox", model,
              {MtlPlain(1, PaintList()), MtlPlain(2, {0x283241}), MtlPlain(3, {0x400000}),
               MtlPlain(4, {0x400000}), Textured(5, "bez2.tga"), Textured(6, "bez1.tga"),
               Textured(7, "noplate.tga")});
    }

    void BodyLow() {
        const float h = y1 - y0, l = z1 - z0, w = x1 - x0;
        const float belt = y0 + 0.55f * h;
        MoxMeshBuilder m;
        m.Part(0);
        // Like Body, but the paint box is not inset and there are no lights, lettering or plates,
        // so it uses two materials.
        m.Box(x0, x1, y0, belt, z0, z1);
        m.Part(1);
        m.Box(x0 + 0.15f * w, x1 - 0.15f * w, belt, y1, z0 + 0.3f * l, z1 - 0.35f * l);
        Model(Car(m_spec.model + "_ldt"), "mox", m.Finish({1, 2}),
              {MtlPlain(1, PaintList()), MtlPlain(2, {0x283241})});
    }

    // A wheel around the x axis at the origin: the rim disc on both faces, the tyre's side walls and tread.
    MoxFileModel WheelModel(int segments) const {
        // ring(x, radius, k) is the point at angle step × k on a circle in the y-z plane at that
        // x.
        const float r = m_spec.rimRadius, R = m_spec.tyreRadius, hw = m_spec.tyreWidth * 0.5f;
        const float step = 6.2831853f / float(segments);
        auto ring = [&](float x, float radius, int k) {
            return MeshVec3{x, radius * std::cos(step * float(k)), radius * std::sin(step * float(k))};
        };
        MoxMeshBuilder m;
        m.Part(0); // rim
        for (int side = -1; side <= 1; side += 2) {
            const float x = float(side) * hw * 0.8f;
            const MeshVec3 n{float(side), 0, 0};
            // Each rim flat fans from the centre over two segments (k, k+1, k+2), which needs an
            // even segment count; k + 2 = segments lands back on angle 0, which closes the disc.
            // The discs sit at 80% of the half width, inside the side walls.
            for (int k = 0; k < segments; k += 2)
                m.Flat({MeshVec3{x, 0, 0}, ring(x, r, k), ring(x, r, k + 1), ring(x, r, k + 2)}, n);
        }
        m.Part(1); // side walls
        for (int side = -1; side <= 1; side += 2) {
            const float x = float(side) * hw;
            const MeshVec3 n{float(side), 0, 0};
            for (int k = 0; k < segments; ++k) {
                const MeshVec3 a = ring(x, r, k), b = ring(x, R, k), c = ring(x, R, k + 1),
                               d = ring(x, r, k + 1);
                m.Quad({a, b, c, d}, {n, n, n, n}, {0, 0, 1, 0, 1, 1, 0, 1}, n);
            }
        }
        m.Part(2); // tread
        for (int k = 0; k < segments; ++k) {
            const MeshVec3 a = ring(-hw, R, k), b = ring(hw, R, k), c = ring(hw, R, k + 1),
                           d = ring(-hw, R, k + 1);
            // The tread normals point along the radius at each edge, so the tread shades smoothly,
            // and u runs from 0 to 1 once around the wheel.
            const MeshVec3 na = MeshNormalised(ring(0, 1, k)), nc = MeshNormalised(ring(0, 1, k + 1));
            const float u0 = float(k) / float(segments), u1 = float(k + 1) / float(segments);
            m.Quad({a, b, c, d}, {na, na, nc, nc}, {u0, 0, u0, 1, u1, 1, u1, 0},
                   MeshNormalised({0, na[1] + nc[1], na[2] + nc[2]}));
        }
        return m.Finish({1, 2, 3});
    }

    void Wheels(bool low) {
        // 16 segments in full detail and 8 for the "_ldt" files; one model is written under each
        // of the four wheel names.
        const MoxFileModel model = WheelModel(low ? 8 : 16);
        const std::vector<MtlMaterialText> materials = {
            MtlPlain(1, {0xB4B4BE}), Textured(2, "reifen_seite1.tga"), Textured(3, "profiel01.tga")};
        for (const char* wheel : {"_r_vl", "_r_vr", "_r_hl", "_r_hr"})
            Model(Car(m_spec.model + wheel + (low ? "_ldt" : "")), "mox", model, materials);
    }

    void Shadow() {
        MoxMeshBuilder m;
        m.Part(0);
        // One flat at the bottom of the box footprint, raised 0.05; it is black with transparency
        // 0.5 and a third class word of 1.
        const float y = y0 + 0.05f;
        m.Flat({MeshVec3{x0, y, z0}, MeshVec3{x0, y, z1}, MeshVec3{x1, y, z1}, MeshVec3{x1, y, z0}},
               MeshVec3{0, 1, 0});
        MtlMaterialText shade = MtlPlain(1, {0x000000});
        shade.matClass = std::array<uint32_t, 4>{0, 0, 1, 0};
        shade.transparency = 0.5f;
        Model(Car(m_spec.model + "_sh"), "mox", m.Finish({1}), {shade});
    }

    void Textures() {
        const std::string t = Car("Textures\\");
        Texture(t + "bez2.PTX", RgbaImage(64, 16, 0xFFFFFFFF));
        Texture(t + "bez1.PTX", RgbaImage(128, 16, 0xFFFFFFFF));
        Texture(t + "noplate.PTX", RgbaImage(64, 16, 0xFFF0F0F0));
        Texture(t + "reifen_seite1.PTX", Stripes(32, 32, 0xFF1E1E1E, 0xFF3C3C3C, 4, false));
        Texture(t + "profiel01.PTX", Stripes(32, 32, 0xFF141414, 0xFF323232, 4, true));
        const std::string d = Car("Driver\\Textures\\");
        Texture(d + "suit.PTX", Stripes(16, 16, 0xFF2846B4, 0xFFDCDCDC, 4, false));
        Texture(d + "helmet.PTX", Stripes(16, 16, 0xFFE6E6E6, 0xFFC81E1E, 8, true));
        Texture(Car("Cpit\\Textures\\cpit.PTX"), Stripes(16, 16, 0xFF282828, 0xFF3C3C3C, 2, true));
    }

    // The driver's torso below the seat point, leaning by `lean` units sideways at the shoulders.
    MoxFileModel Figure(float lean) const {
        const MeshVec3 s = CarSeatPoint(m_spec);
        std::array<MeshVec3, 8> c;
        for (int i = 0; i < 8; ++i) {
            const bool top = i & 2;
            const float x = s[0] + ((i & 1) ? 1.8f : -1.8f) + (top ? lean : 0.0f);
            c[size_t(i)] = {x, s[1] + (top ? -1.2f : -5.5f), s[2] + ((i & 4) ? 1.0f : -1.5f)};
        }
        MoxMeshBuilder m;
        m.Part(0);
        m.Block(c);
        return m.Finish({1});
    }

    void Driver(int driver) {
        char number[8];
        // Two-digit numbers "00" to "11" go into every name.
        std::snprintf(number, sizeof number, "%02d", driver);
        const std::string stem = Car("Driver\\" + m_spec.model + "_dr" + number);
        const std::vector<MtlMaterialText> suit = {Textured(1, "suit.tga")};
        // Driver 0 gets only the upright figure, with a lowercase ending, and no poses or helmet.
        if (driver == 0) {
            Model(stem + "_1", "mox", Figure(0.0f), suit);
        } else {
            // The loader reads "<stem>_1.MOX" and its poses "_2.MOX" and "_3.MOX" (leaning left and right).
            Model(stem + "_1", "MOX", Figure(0.0f), suit);
            Add(stem + "_2.MOX", BuildMox(Figure(-0.8f)));
            Add(stem + "_3.MOX", BuildMox(Figure(0.8f)));
            MoxMeshBuilder head;
            head.Part(0);
            head.Box(-1.1f, 1.1f, -1.1f, 1.3f, -1.2f, 1.2f);
            Model(Car("Driver\\" + m_spec.model + "_hd" + number), "mox", head.Finish({1}),
                  {Textured(1, "helmet.tga")});
        }
        // The arms from the shoulders to the steering wheel, in the figure's suit colour.
        const MeshVec3 s = CarSeatPoint(m_spec);
        MoxMeshBuilder arms;
        arms.Part(0);
        for (int side = -1; side <= 1; side += 2) {
            const float x = s[0] + float(side) * 1.5f;
            // Each arm ends at s2 + 4.5, where the cockpit's wheel panel ends.
            arms.Box(x - 0.4f, x + 0.4f, s[1] - 2.2f, s[1] - 1.4f, s[2], s[2] + 4.5f);
        }
        // The modulo keeps the index in range; with 12 drivers, each gets a different colour.
        const uint32_t colour = kCarPaintColours[size_t(driver) % kCarPaintColours.size()];
        Model(Car("Cpit\\Arms" + std::string(number) + "_" + m_spec.model), "MOX", arms.Finish({1}),
              {MtlPlain(1, {colour})});
    }

    void Cockpit() {
        const MeshVec3 s = CarSeatPoint(m_spec);
        const float h = y1 - y0;
        MoxMeshBuilder m;
        m.Part(0);
        // The dashboard spans the width less 1 at each side, from 45% to 60% of the height, 4.5 to
        // 6.5 ahead of the seat. The panel after it is the thin steering wheel, from 4.3 to 4.5
        // ahead.
        m.Box(x0 + 1.0f, x1 - 1.0f, y0 + 0.45f * h, y0 + 0.6f * h, s[2] + 4.5f, s[2] + 6.5f);
        m.Part(1);
        m.Box(s[0] - 1.6f, s[0] + 1.6f, s[1] - 2.6f, s[1] - 0.4f, s[2] + 4.3f, s[2] + 4.5f);
        Model(Car("Cpit\\CPIT_" + m_spec.model), "MOX", m.Finish({1, 2}),
              {Textured(1, "cpit.tga"), MtlPlain(2, {0x141414})});
    }

    const CarFolderSpec& m_spec;
    float x0, x1, y0, y1, z0, z1;
    std::vector<std::pair<std::string, std::string>> m_files;
};

// Backslashes become forward slashes, and the result is joined under root.
std::filesystem::path HostPath(const std::string& root, const std::string& gamePath) {
    std::string relative = gamePath;
    for (char& c : relative)
        if (c == '\\') c = '/';
    return std::filesystem::path(root) / relative;
}

} // namespace

std::array<float, 3> CarSeatPoint(const CarFolderSpec& spec) {
    const auto& b = spec.box;
    // Box x from -10 to 10, y from 0 to 15 and z from -20 to 20 gives (-3.5, 12, -3.2): x is 35%
    // of the low x, y is 80% of the way up, and z is 42% of the way from the low end.
    return {b[0] * 0.35f, b[2] + 0.8f * (b[3] - b[2]), b[4] + 0.42f * (b[5] - b[4])};
}

std::vector<std::string> CarFolderFiles(const CarFolderSpec& spec) {
    std::vector<std::string> names;
    // Builds every file's bytes only to read their names, in writing order.
    const CarFolder folder(spec);
    for (const auto& file : folder.Files())
        names.push_back(file.first);
    return names;
}

bool WriteCarFolder(const std::string& root, const CarFolderSpec& spec, std::string* failedFile) {
    const CarFolder folder(spec);
    for (const auto& [gamePath, bytes] : folder.Files()) {
        const std::filesystem::path path = HostPath(root, gamePath);
        std::error_code error;
        // The directory error is ignored; if the directory is missing, opening the file fails and
        // is reported below.
        std::filesystem::create_directories(path.parent_path(), error);
        std::ofstream file(path, std::ios::binary | std::ios::trunc);
        if (file) file.write(bytes.data(), std::streamsize(bytes.size()));
        // Failing to open or to write both end here. Writing stops at the first failure, leaves
        // the earlier files in place, and reports the game path when failedFile is not null.
        if (!file) {
            if (failedFile) *failedFile = gamePath;
            return false;
        }
    }
    return true;
}
