// The table command statement of a script: the calling process and its scheduler, seen through the
// table commands' process seam, and the dispatch.
#include "QUIMCommon/NVQ/CF_NDDataSet.h"
#include "QUIMCommon/NVQ/CF_Process.h"
#include "QUIMCommon/NVQ/CF_Processor.h"
#include "QUIMCommon/NVQ/QueuedMessage.h"

namespace NVQ {

namespace {

// The scheduler's data-table fields and the error protocol's steps on a script process.
class ScriptCommandProcess : public TableCommandProcess {
public:
    explicit ScriptCommandProcess(CF_Process& process)
        : m_process(process), m_processor(process.GetProcessor()) {}

    bool HasProcessor() const override { return m_processor != nullptr; }
    int32_t GetInUsePort() const override { return static_cast<int32_t>(m_processor->lastInputPort); }
    uint32_t GetLaunchInfo() const override { return m_processor->spareWord; }
    int32_t GetLastError() const override { return static_cast<int32_t>(m_processor->word); }
    std::string GetLastErrorText() const override { return m_processor->text; }
    void SetLastError(int32_t code, const std::string& text) override {
        m_processor->word = static_cast<uint32_t>(code);
        m_processor->text = text;
    }
    void PostErrorEvent() override {
        QueuedMessage message;
        message.primary = EventId{1, 33, 0};
        m_processor->GetMessages().push_back(message);
    }
    void EndProcess() override {
        m_process.ClearReturnStack();
        m_process.End(true);
    }

private:
    CF_Process& m_process;
    CF_Processor* m_processor;
};

} // namespace

int32_t CF_NDDataSet::Process(CF_Process* process, IContext*, CF_ParsableObject* owner,
                              const TokenSequence& tokens, TokenPtr* pos, TokenPtr statementEnd, uint32_t) {
    if (!process) return RunTableCommand(nullptr, owner, tokens, pos, statementEnd);
    ScriptCommandProcess caller(*process);
    return RunTableCommand(&caller, owner, tokens, pos, statementEnd);
}

} // namespace NVQ
