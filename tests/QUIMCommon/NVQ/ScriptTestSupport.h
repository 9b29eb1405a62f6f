#pragma once
// A project with a linked scheduler for the script tests: the project text is read from its body, the
// object index built, and every engine command and log-window text is recorded.
#include "QUIMCommon/NVQ/CF_Identifier.h"
#include "QUIMCommon/NVQ/CF_NDDataSet.h"
#include "QUIMCommon/NVQ/CF_NDTabelle.h"
#include "QUIMCommon/NVQ/CF_Process.h"
#include "QUIMCommon/NVQ/CF_Processor.h"
#include "QUIMCommon/NVQ/CF_Project.h"
#include "QUIMCommon/NVQ/CF_Tokenizer.h"
#include "QUIMCommon/NVQ/ObjectLog.h"
#include "QUIMCommon/NVQ/RegisterAllKeywords.h"
#include "QUIMCommon/NVQ/TokenizerTestHooks.h"
#include "platform/DebugHostSink.h"
#include "race/RaceServices.h"
#include "tests/QUIMCommon/NVQ/CellTestSupport.h"

#include <memory>
#include <string>
#include <vector>

namespace NVQ::test {

struct ScriptWorld {
    std::unique_ptr<CF_Project> project = std::make_unique<CF_Project>();
    std::unique_ptr<CF_Processor> processor = std::make_unique<CF_Processor>();
    std::vector<std::string> engine; // every ExecEngine text
    std::vector<std::string> window; // every log-window text
    std::string debugLog;            // the front-end debug log
    std::string objectLog;           // the object log

    // body: the statements of "Project 1::P { ... }".
    explicit ScriptWorld(const std::string& body) {
        RegisterAllKeywords();
        ResetTokenizerForTests();
        const TokenSequence tokens =
            CF_Tokenizer(true).TokenizeToSequence("Project 1::P\r\n{\r\n" + body + "\r\n}");
        project->ExtractTopLevel(tokens);
        project->SetParent(processor.get());
        processor->SetParent(project.get());
        processor->InitializeIndex();
        SetEngineCommandObserver(
            [](const char* text, void* user) { static_cast<ScriptWorld*>(user)->engine.push_back(text); },
            this);
        SetDebugHostSink("#32770", "DebugHost",
                         [this](const DebugHostMessage& m) { window.push_back(m.data); });
        g_FrontEndDebugLog.SetCapture(&debugLog);
        g_ObjectLog.SetCapture(&objectLog);
    }
    ~ScriptWorld() {
        SetEngineCommandObserver(nullptr, nullptr);
        ClearDebugHostSink();
        g_FrontEndDebugLog.SetCapture(nullptr);
        g_ObjectLog.SetCapture(nullptr);
        processor.reset();
    }

    // Starts a process on the script as CreateProcess does (empty caller); it runs once at once.
    CF_Process* Call(const std::string& script) {
        auto* process = new CF_Process();
        process->SetParent(processor.get());
        process->FindScript(script);
        processor->LaunchProcess(project.get(), process);
        return process;
    }
    bool Frame(uint32_t ms = 16) { return processor->Update(ms); }

    // The value of a global variable, "<none>" when there is none.
    std::string Global(const std::string& name) const {
        auto it = processor->GetScope().variables.find(name);
        if (it == processor->GetScope().variables.end()) return "<none>";
        return static_cast<CF_Identifier*>(it->second)->value;
    }
    // Table 3, column 1 with the cells given for rows 0 onward.
    void SetColumn(uint32_t table, uint32_t column, const std::vector<CellValue>& cells) {
        CF_NDTabelle t = project->GetDataSet().GetTables().count(table)
                             ? project->GetDataSet().GetTables().at(table)
                             : CF_NDTabelle();
        t.SetId(table);
        t.SetColumn(column, cell_test::Column(column, "c", cells));
        project->GetDataSet().SetTable(table, t);
    }
    CellValue& Cell(uint32_t table, uint32_t column, uint32_t row) {
        return project->GetDataSet().GetCell(CellAddress(table, column, row));
    }
    std::vector<std::string> OpenDialogs() const {
        return {project->GetOpenDialogs().begin(), project->GetOpenDialogs().end()};
    }
};

} // namespace NVQ::test
