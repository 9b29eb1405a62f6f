#pragma once
// Three car types in the data set's text form, for `dravo-tool ndds build`: rows 1, 2 and 3 of table 23
// drive the rear, the front and all four wheels; they share model, engine and gearbox row 1 and tyre rows
// 1 (front) and 2 (rear) of tables 30, 39, 40 and 41.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace car_types_text {

constexpr int32_t kRearDrive = 1, kFrontDrive = 2, kAllWheelDrive = 3;

struct Column {
    uint32_t table, column;
    std::vector<std::string> rows; // rows 1.. (a single value of table 23 stands for all three types)
};

inline std::string Text() {
    const std::vector<Column> columns = {
        // Table 23: the types. Column 36 is the drive layout (1 rear, 2 front, 3 all wheels).
        {23, 2, {"1"}},
        {23, 3, {"\"Hecktrieb\"", "\"Fronttrieb\"", "\"Allrad\""}},
        {23, 11, {"1"}},
        {23, 12, {"1"}},
        {23, 13, {"1"}},
        {23, 14, {"2"}},
        {23, 16, {"300"}},
        {23, 17, {"9000"}},
        {23, 18, {"1.5"}},
        {23, 19, {"2.0"}},
        {23, 20, {"1.2"}},
        {23, 21, {"1.1"}},
        {23, 22, {"1500"}},
        {23, 23, {"0.8"}},
        {23, 24, {"0.9"}},
        {23, 25, {"0.5"}},
        {23, 26, {"0.3"}},
        {23, 27, {"55"}},
        {23, 28, {"4.0"}},
        {23, 29, {"120"}},
        {23, 32, {"1000"}},
        {23, 36, {"1", "2", "3"}},
        {23, 37, {"3.5"}},
        {23, 38, {"0.35"}},
        {23, 39, {"3"}},
        {23, 40, {"4"}},
        {23, 41, {"25"}},
        {23, 43, {"3.0"}},
        {23, 47, {"3.7"}},
        {23, 48, {"9.0"}},
        // Table 30: the model's wheel positions, body set and seat.
        {30, 2, {"\"Demo\""}},
        {30, 5, {"7.0"}},
        {30, 6, {"7.2"}},
        {30, 7, {"14.0"}},
        {30, 8, {"-13.0"}},
        {30, 15, {"7.5"}},
        {30, 16, {"8.0"}},
        {30, 17, {"8.5"}},
        {30, 18, {"9.0"}},
        {30, 19, {"9.5"}},
        {30, 20, {"10.0"}},
        {30, 26, {"13.0"}},
        {30, 43, {"-3.0"}},
        {30, 44, {"8.0"}},
        {30, 45, {"-3.5"}},
        {30, 74, {"37.0"}},
        {30, 75, {"37.5"}},
        // Table 39: the engine (rev limit, 21 torque steps, step width).
        {39, 2, {"7000.0"}},
        {39, 3, {"100.0"}},
        {39, 4, {"110.0"}},
        {39, 5, {"120.0"}},
        {39, 6, {"130.0"}},
        {39, 7, {"140.0"}},
        {39, 8, {"150.0"}},
        {39, 9, {"160.0"}},
        {39, 10, {"170.0"}},
        {39, 11, {"180.0"}},
        {39, 12, {"190.0"}},
        {39, 13, {"200.0"}},
        {39, 14, {"210.0"}},
        {39, 15, {"220.0"}},
        {39, 16, {"230.0"}},
        {39, 17, {"240.0"}},
        {39, 18, {"250.0"}},
        {39, 19, {"260.0"}},
        {39, 20, {"270.0"}},
        {39, 21, {"280.0"}},
        {39, 22, {"290.0"}},
        {39, 23, {"300.0"}},
        {39, 24, {"350.0"}},
        {39, 27, {"1.1"}},
        {39, 28, {"\"motor1\""}},
        {39, 35, {"1"}},
        {39, 36, {"90"}},
        // Table 40: five gears, ratios of gears 1..7 and reverse.
        {40, 2, {"5"}},
        {40, 3, {"3.2"}},
        {40, 4, {"2.1"}},
        {40, 5, {"1.5"}},
        {40, 6, {"1.2"}},
        {40, 7, {"1.0"}},
        {40, 8, {"0.9"}},
        {40, 9, {"0.8"}},
        {40, 10, {"-3.0"}},
        // Table 41: tyre radius, width and rim; row 1 front, row 2 rear.
        {41, 2, {"3.2", "3.4"}},
        {41, 3, {"2.2", "2.6"}},
        {41, 4, {"2.0", "2.1"}},
    };
    std::map<uint32_t, std::vector<const Column*>> tables;
    for (const Column& c : columns)
        tables[c.table].push_back(&c);
    std::string out = "NDDataSet Cars\n{\n";
    for (const auto& [table, list] : tables) {
        out += "NDTabelle T" + std::to_string(table) + "\n{\nID( " + std::to_string(table) + " );\n";
        for (const Column* c : list) {
            std::vector<std::string> rows = c->rows;
            if (table == 23 && rows.size() == 1) rows.assign(3, rows[0]);
            out += "Spalte S" + std::to_string(c->column) + "\n{\nID( " + std::to_string(c->column) +
                   " );\nData\n{\n0, \"\"";
            for (size_t r = 0; r < rows.size(); ++r)
                out += ",\n" + std::to_string(r + 1) + ", " + rows[r];
            out += "\n}\n}\n";
        }
        out += "}\n";
    }
    return out + "}\n";
}

} // namespace car_types_text
