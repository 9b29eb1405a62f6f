/*
 * Storage for the views; g_CurrentView starts at view 0, the whole screen.
 */
#include "engine/RenderView.h"

RenderView g_RenderViews[kRenderViewCount];
RenderView* g_CurrentView = &g_RenderViews[0];
ViewRect g_ViewClamp{};
