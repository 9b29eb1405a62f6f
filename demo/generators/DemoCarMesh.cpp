// The demo car's description reader, paint colours and materials.
#include "demo/generators/DemoCar.h"

#include <cmath>
#include <map>
#include <sstream>

// Fifteen colours: the body's and cockpit's paint material takes all of them, and driver d's
// helmet takes entry d % 15.
const std::array<uint32_t, 15> kDemoCarPaint = {0xB41818, 0x1850B4, 0xE6B414, 0x14823C, 0xE6E6E6,
                                                0x1C1C1C, 0xE66E14, 0x7828A0, 0x28A0B4, 0x8C8C8C,
                                                0x643214, 0xE696AA, 0x0A285A, 0x6EAA28, 0xAAAA96};

// Reads one keyword per line followed by its numbers, ignoring text after '#'. The shape is
// written only after every count check has passed, so on failure it is left as it was and the
// error names the problem, with its line for parse errors.
bool ParseDemoCar(const std::string& text, DemoCarShape* shape, std::string* error) {
    std::map<std::string, std::vector<float>> values;
    std::istringstream in(text);
    int line = 0;
    for (std::string raw; std::getline(in, raw);) {
        ++line;
        std::istringstream words(raw.substr(0, raw.find('#')));
        std::string key;
        if (!(words >> key)) continue;
        // The lookup inserts the key even when no numbers follow, so the size check below still
        // counts it.
        std::vector<float>& v = values[key];
        if (!v.empty()) return *error = "line " + std::to_string(line) + ": " + key + " again", false;
        for (std::string word; words >> word;) {
            char* end = nullptr;
            // The whole word must convert: "1.5x" stops early and is rejected, as are infinities
            // and NaN.
            const float f = std::strtof(word.c_str(), &end);
            if (*end != '\0' || !std::isfinite(f))
                return *error = "line " + std::to_string(line) + ": not a number: " + word, false;
            v.push_back(f);
        }
    }
    // Each keyword with its count of numbers (0: an even count of at least 6).
    const std::pair<const char*, size_t> kKeys[] = {
        {"axles", 1},     {"wheels", 1},    {"tyre", 3},  {"tub", 4},  {"ends", 2},
        {"chamfer", 2},   {"decks", 1},     {"cabin", 6}, {"seat", 3}, {"arms", 4}, {"cluster", 6},
        {"hullwidth", 1}, {"clearance", 1}, {"hull", 0}};
    for (const auto& [key, count] : kKeys) {
        const auto it = values.find(key);
        const size_t n = it == values.end() ? 0 : it->second.size();
        // A count of 0 stands for the hull's point list: 8 numbers pass as four (z, y) points,
        // while 7 or 4 fail.
        if (count ? n != count : (n < 6 || n % 2))
            return *error = std::string("missing or wrong numbers: ") + key, false;
    }
    // Every known keyword is present by now, so any extra entry in the map is a keyword outside
    // the table.
    if (values.size() != std::size(kKeys)) return *error = "unknown keyword", false;
    auto v = [&](const char* key, size_t i) { return values[key][i]; };
    DemoCarShape& s = *shape;
    s.axleZ = v("axles", 0), s.wheelX = v("wheels", 0);
    s.tyreRadius = v("tyre", 0), s.rimRadius = v("tyre", 1), s.tyreWidth = v("tyre", 2);
    s.tubHalfWidth = v("tub", 0), s.tubBottom = v("tub", 1), s.tubTop = v("tub", 2),
    s.tubHalfLength = v("tub", 3);
    s.endsFrom = v("ends", 0), s.bodyHalfWidth = v("ends", 1), s.chamferZ = v("chamfer", 0);
    s.chamferY = v("chamfer", 1), s.deckBottom = v("decks", 0);
    s.cabinBottom = v("cabin", 0), s.cabinTop = v("cabin", 1);
    for (size_t k = 0; k < 4; ++k)
        s.cabinZ[k] = v("cabin", 2 + k);
    s.seat = {v("seat", 0), v("seat", 1), v("seat", 2)};
    s.hands = {v("arms", 0), v("arms", 1), v("arms", 2)};
    s.wheelTilt = v("arms", 3);
    s.cluster = {v("cluster", 0), v("cluster", 1), v("cluster", 2)};
    s.clusterFacing = MeshNormalised({v("cluster", 3), v("cluster", 4), v("cluster", 5)});
    s.profile.clear();
    // Numbers pair up as (z, y): "hull 10 1 -10 1 -10 6" gives three points, later swept across
    // the hull's width.
    for (size_t i = 0; i + 1 < values["hull"].size(); i += 2)
        s.profile.push_back({v("hull", i), v("hull", i + 1)});
    s.hullHalfWidth = v("hullwidth", 0), s.clearance = v("clearance", 0);
    return true;
}

MtlMaterialText DemoCarTextured(uint32_t id, const std::string& texture, bool blended) {
    MtlMaterialText m = MtlPlain(id, {0xFFFFFF});
    // Only blended textures, the lettering backgrounds drawn fully transparent, get 1 in the third
    // class entry.
    m.matClass = std::array<uint32_t, 4>{0, 1, blended ? 1u : 0u, 0};
    m.textureName = texture;
    return m;
}
