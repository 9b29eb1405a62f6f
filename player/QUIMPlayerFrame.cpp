// One frame of the player: debug lines, the mouse in front-end coordinates, the message dispatch, the
// scheduler's update, and the render.
#include "QUIMCommon/NVQ/CF_Element.h"
#include "engine/Direct3DDevice.h"
#include "player/QUIMPlayer.h"
#include "player/QUIMPlayerimpl.h"

NVQ::tCTriple<float> CQUIMPlayerimpl::MappedMouse() {
    // The back buffer shows the renderer's logical screen for this frame: its size over the window's pixels,
    // moved by its offset.
    renderer.CheckDisplaySizes();
    const D3DXVECTOR3& size = renderer.GetLogicalSize();
    const D3DXVECTOR3& offset = renderer.GetLogicalOffset();
    const auto width = static_cast<int32_t>(g_PresentParams.BackBufferWidth);
    const auto height = static_cast<int32_t>(g_PresentParams.BackBufferHeight);
    NVQ::tCTriple<float> mapped{offset.x, offset.y, offset.z};
    if (width > 0) mapped.x = mouse.x * size.x / static_cast<float>(width) + offset.x;
    if (height > 0) mapped.y = mouse.y * size.y / static_cast<float>(height) + offset.y;
    return mapped;
}

bool CQUIMPlayerimpl::Update(int32_t elapsedMs) {
    g_Player.ClearDebugLines();
    for (size_t port = 0; port < processor.GetPorts().size(); ++port)
        g_Player.AddDebugLine("Port " + std::to_string(port) + ", Fokus '" +
                              processor.GetPorts()[port].focus + "'");

    const NVQ::tCTriple<float> position = MappedMouse();
    if (auto* pointer = dynamic_cast<NVQ::CF_Element*>(project.FindObject(project.GetMausObjekt())))
        pointer->SetPosition(position);

    DataSetLock::Guard hold(project.GetDataSet().GetLock());
    if (mouseArrived) {
        processor.SetMouseRest(position);
        mouseArrived = false;
    }
    processor.ProcessMessages(position);
    if (FrontEndObserver* observer = GetFrontEndObserver()) observer->OnMessages(processor.GetMessages());
    processor.GetMessages().clear();
    const bool goOn = processor.Update(elapsedMs < 0 ? 0u : static_cast<uint32_t>(elapsedMs));
    HoldKeysOverScreenChange();
    return goOn;
}

void CQUIMPlayerimpl::Render() {
    renderer.RenderFrame();
}
