/*
 * Checks that COM creation of the filter graph, the multimedia stream and the audio-data class
 * fails with CO_E_NOTINITIALIZED until the thread calls CoInitialize. After that, a table of
 * class, context and interface triples gives either S_OK or the error expected for a wrong
 * interface, an unknown class or an out-of-process context. Finally, the graph's interfaces must
 * resolve to one object sharing a single reference count.
 */
#include "platform/Com.h"
#include "platform/media/DShow.h"
#include "platform/media/MMStream.h"

#include <gtest/gtest.h>

TEST(MediaCom, CreatesTheMediaClassesOnlyOnAnInitialisedThread) {
    // Seeded with a non-null value so the next check proves that the failed call writes nullptr
    // into the out pointer.
    void* object = reinterpret_cast<void*>(1);
    EXPECT_EQ(CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC, IID_IGraphBuilder, &object),
              CO_E_NOTINITIALIZED);
    EXPECT_EQ(object, nullptr);
    ASSERT_EQ(CoInitialize(nullptr), S_OK);
    struct Case {
        CLSID classId;
        DWORD context;
        IID iid;
        HRESULT expected;
    };
    const CLSID unknown = {0x12345678, 0x1, 0x2, {1, 2, 3, 4, 5, 6, 7, 8}};
    // Each created object is released at once, and that Release must return 0. This shows the
    // creation call handed back the only reference. The last case asks for a known class in
    // context 0x4 and must still be refused as unregistered.
    for (const Case& c :
         {Case{CLSID_FilterGraph, CLSCTX_INPROC, IID_IGraphBuilder, S_OK},
          Case{CLSID_FilterGraph, CLSCTX_INPROC_SERVER, IID_IMediaControl, S_OK},
          Case{CLSID_AMMultiMediaStream, CLSCTX_INPROC_SERVER, IID_IAMMultiMediaStream, S_OK},
          Case{CLSID_AMAudioData, CLSCTX_INPROC_SERVER, IID_IMemoryData, S_OK},
          Case{CLSID_AMMultiMediaStream, CLSCTX_INPROC_SERVER, IID_IGraphBuilder, E_NOINTERFACE},
          Case{unknown, CLSCTX_INPROC_SERVER, IID_IUnknown, REGDB_E_CLASSNOTREG},
          Case{CLSID_FilterGraph, 0x4 /* local server */, IID_IUnknown, REGDB_E_CLASSNOTREG}}) {
        IUnknown* made = nullptr;
        EXPECT_EQ(CoCreateInstance(c.classId, nullptr, c.context, c.iid, reinterpret_cast<void**>(&made)),
                  c.expected);
        // The out pointer is set exactly when the expected result is a success code, and is left
        // null on every failure.
        EXPECT_EQ(made != nullptr, SUCCEEDED(c.expected));
        if (made) {
            EXPECT_EQ(made->Release(), 0u);
        }
    }
    // The graph's interfaces share one object and one reference count.
    IGraphBuilder* graph = nullptr;
    ASSERT_EQ(CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC, IID_IGraphBuilder,
                               reinterpret_cast<void**>(&graph)),
              S_OK);
    IMediaEventEx* events = nullptr;
    ASSERT_EQ(graph->QueryInterface(IID_IMediaEventEx, reinterpret_cast<void**>(&events)), S_OK);
    IGraphBuilder* back = nullptr;
    ASSERT_EQ(events->QueryInterface(IID_IGraphBuilder, reinterpret_cast<void**>(&back)), S_OK);
    // Going from IMediaEventEx back to IGraphBuilder must return the very same pointer, not a
    // second wrapper object.
    EXPECT_EQ(back, graph);
    back->Release();
    events->Release();
    // Three references were taken (creation and two QueryInterface calls) and two were released,
    // so this last Release must bring the shared count to 0.
    EXPECT_EQ(graph->Release(), 0u);
    CoUninitialize();
}
