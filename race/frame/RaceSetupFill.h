#pragma once
// Fills the race set-up from the cells the menus wrote: weather, port and options, cars and laps, track,
// race mode and mission, one entry per car and the cars' controller ports. "LoadEngine" runs it before
// the load starts; ds is the front end's data set (race/FrontEnd.h), whose lock it takes.
namespace NVQ {
class CF_NDDataSet;
} // namespace NVQ

void FillRaceSetup(NVQ::CF_NDDataSet& ds);
