#pragma once
// The viewers' load scheduling, shared by their commands and their frame: load tickets, and the start of
// a viewer's car load. Main thread only.
#include "engine/scenery/MenuCarViewer.h"

#include <cstdint>

// Hands out the next load ticket.
uint32_t TakeViewerTicket();
// A viewer that holds a ticket it will not use gives it up; the served counter passes over it.
void GiveUpViewerTicket(uint32_t ticket);
// The ticket whose load may run now, after passing over given-up tickets.
uint32_t ServedViewerTicket();

// Starts loading the viewer's pending car when the engine's loading byte can be taken (no race, replay or
// other car load runs): the shown car is freed, the request becomes the current car and the loader thread
// starts. False, with nothing changed, while another load holds the byte.
bool StartViewerLoad(ViewerRecord& viewer);
