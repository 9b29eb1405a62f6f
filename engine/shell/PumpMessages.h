#pragma once
// Handles at most one message of the thread's queue. Callers loop on it to drain the queue.

// True when a message was taken, translated and dispatched; false at once when the queue is empty. WM_QUIT
// is dispatched like any other message: the program ends through g_QuitRequested only.
bool PumpMessages();
