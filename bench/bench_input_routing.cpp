// Input routing: 10,000 input messages (mouse moves, downs, ups, wheel and
// key events, with a cursor and a review among them) posted to a window
// tool and delivered: each goes to the window's three monitors, then to its
// active tool, then to the window itself when nobody took it. Goal: at
// most 20 ms for the 10,000, posting included.

#include "platform/core/startup/CoreRegistration.h"
#include "platform/core/world/e_World.h"
#include "platform/core/world/t_OldMainTool.h"
#include "platform/forms/t_FormTool.h"
#include "platform/forms/t_InterfaceTool.h"

#include <benchmark/benchmark.h>

using namespace pluvo;

namespace {

// A monitor that watches the pointer, as the coordinate monitors do.
class CountingMonitor : public TInterfaceTool {
public:
    void On_tm_MouseMove(TPluvoMouseEvent *event, bool &) override { last = event->X() + event->Y(); }
    int last = 0;
};

// An editor that takes clicks and keys, leaving moves to the window.
class ClickingEditor : public TInterfaceTool {
public:
    void On_tm_MouseDown(TPluvoMouseEvent *event, bool &handled) override
    {
        clicks += event->Button() == mbLeft;
        handled = true;
    }
    void On_tm_Keydown(TPluvoKeyEvent *, bool &handled) override { handled = true; }
    int clicks = 0;
};

class Window : public TFormTool {
public:
    Window()
    {
        monitors = new TTechnology;
        AddElement(monitors);
    }
    void HandleMessage(TPluvoMessage *&message, bool &handled) override
    {
        RouteToMonitorsAndActiveTool(monitors->GetTools(), active, message, handled);
        if (!handled && message)
            ++own;
    }
    TTechnology *monitors = nullptr;
    WeakRef<TTool> active;
    int own = 0;
};

void BM_RouteInputMessages(benchmark::State &state)
{
    RegisterCoreClasses();
    TOldMainTool *mainTool = TOldMainTool::NewWithWorld();
    mainTool->SetProtocolOff(true);
    TWorld *world = World();
    auto *window = new Window;
    mainTool->AddTool(window);
    for (int i = 0; i < 3; ++i)
        window->monitors->AddTool(new CountingMonitor);
    auto *editor = new ClickingEditor;
    window->AddTool(editor);
    window->active = editor;

    const int n = int(state.range(0));
    for (auto _ : state) {
        for (int i = 0; i < n; ++i) {
            switch (i % 10) {
            case 0:
                window->PostMouseEvent(tm_MouseDown, window, mbLeft, ssLeft, i, i, true);
                break;
            case 1:
                window->PostMouseEvent(tm_MouseUp, window, mbLeft, 0, i, i, true);
                break;
            case 2:
                window->PostKeyEvent(tm_Keydown, window, vkEscape, 0);
                break;
            case 3:
                window->PostMouseEvent(tm_MouseWheelUp, window, mbMiddle, 0, i, i, true);
                break;
            case 4:
                TPluvoCursorEvent::Create(editor, window, 1)->Post();
                break;
            default:
                window->PostMouseEvent(tm_MouseMove, window, mbLeft, 0, i, -i, true);
                break;
            }
        }
        world->ProcessMessages();
    }
    state.SetItemsProcessed(state.iterations() * n);
    state.counters["clicks"] = editor->clicks;
    delete world;
}
BENCHMARK(BM_RouteInputMessages)->Arg(10000)->Unit(benchmark::kMillisecond);

} // namespace
