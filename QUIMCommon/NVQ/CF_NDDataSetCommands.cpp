// The table command keywords and the dispatch of one table command statement.
#include "QUIMCommon/NVQ/CF_NDDataSet.h"
#include "QUIMCommon/NVQ/TableCommandTable.h"
#include "QUIMCommon/NVQ/TokenTable.h"

#include <array>

namespace NVQ {

namespace {
// One token type per table command, at the same index as its kTableCommands entry; all are zero
// until RegisterKeywords runs.
std::array<uint16_t, kTableCommandCount> s_commandIds{};
} // namespace

void CF_NDDataSet::RegisterKeywords() {
    // A nonzero class token means the keywords are already registered, so later calls return at
    // once.
    if (s_classToken != 0) return;
    s_classToken = GetClassToken();
    for (size_t i = 0; i < kTableCommandCount; ++i)
        RegisterKeyword(s_commandIds[i], kTableCommands[i].keyword, 255, 0, 0);
}

uint16_t CF_NDDataSet::CommandId(size_t index) {
    return index < kTableCommandCount ? s_commandIds[index] : 0;
}

int32_t CF_NDDataSet::RunTableCommand(TableCommandProcess* process, CF_ParsableObject* owner,
                                      const TokenSequence& tokens, TokenPtr* pos, TokenPtr end) {
    CF_ParsableObject& reporter = owner ? *owner : *this;
    if (*pos == end) return kCommandFailed;
    // The keyword token is kept for the error report, since NextToken moves *pos past it.
    const TokenPtr command = *pos;
    const uint16_t id = TokenTable::TypeOf(*command);
    TokenPtr stop = end;
    if (!reporter.NextToken(tokens, pos, &stop)) return kCommandFailed;
    if (!reporter.StepOverToken(TT_LPAREN, "(", tokens, pos, &stop)) return kCommandFailed;
    // The run is built after the "(", so a handler starts at its first argument.
    TableCommandRun run(*this, process, reporter, tokens, pos, end);
    TableCommandHandler handler = nullptr;
    // Unregistered entries hold 0 and are skipped, so they never match a token of type 0.
    for (size_t i = 0; i < kTableCommandCount && !handler; ++i)
        if (s_commandIds[i] != 0 && s_commandIds[i] == id) handler = kTableCommands[i].handler;
    if (!handler) {
        // The report marks the command keyword.
        TokenPtr at = command;
        reporter.ReportScriptError("Befehl", tokens, &at, &stop, "CF_NDDataSet::Process");
        return kCommandFailed;
    }
    // A failing handler fails the statement before the ")" is looked for.
    if (handler(run) != 0) return kCommandFailed;
    // stop is reset to end before each step, since StepOverToken receives it by pointer and may
    // move it.
    stop = end;
    if (!reporter.StepOverToken(TT_RPAREN, ")", tokens, pos, &stop)) return kCommandFailed;
    stop = end;
    if (!reporter.StepOverToken(TT_SEMICOLON, ";", tokens, pos, &stop)) return kCommandFailed;
    return 0;
}

} // namespace NVQ
