#pragma once
// The race's results: scores, ranks, records and mission verdicts written into table 7 by "RaceResults",
// and the random weather that "ZufallsWetter" draws.
#include <cstdint>

// Computes the results of the race just driven and writes them into table 7 and the mailbox cells. With no
// race loaded nothing is written; the command still hands the options back.
void ComputeRaceResults();
// A weather number 0..3 from the weather table; the number returned leaves the table's front place, so
// the same entry never comes twice in a row.
int32_t PickRandomWeather();
