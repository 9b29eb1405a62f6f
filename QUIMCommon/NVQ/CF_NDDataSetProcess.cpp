// The framing of a table command: the command keyword, "(", the command, ")" and ";". No command is
// registered yet, so every command is reported as unknown.
#include "QUIMCommon/NVQ/CF_NDDataSet.h"
#include "QUIMCommon/NVQ/TokenTable.h"

namespace NVQ {

int32_t CF_NDDataSet::Process(CF_Process*, IContext*, CF_ParsableObject* owner, const TokenSequence& tokens,
                              TokenPtr* pos, TokenPtr statementEnd, uint32_t) {
    if (*pos == statementEnd) return kCommandFailed;
    const TokenPtr command = *pos;
    TokenPtr end = statementEnd;
    if (!NextToken(tokens, pos, &end)) return kCommandFailed;
    if (!StepOverToken(TT_LPAREN, "(", tokens, pos, &end)) return kCommandFailed;
    // No command matches the keyword.
    TokenPtr at = command, reportEnd = statementEnd;
    CF_ParsableObject& reporter = owner ? *owner : *this;
    reporter.ReportScriptError("Befehl", tokens, &at, &reportEnd, "CF_NDDataSet::Process");
    return kCommandFailed;
}

} // namespace NVQ
