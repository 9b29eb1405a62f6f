// Cell arithmetic: counting, the assignment family (with its indirect forms), row counts and row search.
#include "QUIMCommon/NVQ/ObjectLog.h"
#include "QUIMCommon/NVQ/TableCommands.h"
#include "QUIMCommon/NVQ/TokenTable.h"

#include <cstdlib>

namespace NVQ::TableCommands {

namespace {

// The arithmetic an assignment-family command applies to its target. IncrementMax and DecrementMin
// step the target toward the value and stop at it.
enum class Operation { Assign, Add, Subtract, Divide, Multiply, IncrementMax, DecrementMin };

// Increments or decrements the cell named by the next address in place; an empty-value result
// means no such cell and is reported through NotFound.
int32_t Step(TableCommandRun& run, bool up) {
    const CellAddress address = run.Address();
    CellValue& cell = run.set.GetCell(address);
    if (cell.IsEmptyValue())
        return run.NotFound(": tk_op_inc_cell/tk_op_dec_cell: Target cell not found uid=", address);
    if (up)
        cell.Increment();
    else
        cell.Decrement();
    return TableCommandRun::kOk;
}

// The assignment family: target "," value, with the target and/or the source taken through the
// reference held in their cell's text.
int32_t Assign(TableCommandRun& run, Operation operation, bool indirectTarget, bool indirectSource) {
    // The target is checked before the comma and value are parsed, so a missing target stops the
    // command with the rest of the statement unread.
    CellAddress targetAddress = run.Address();
    if (run.set.GetCell(targetAddress).IsEmptyValue())
        return run.NotFound(": Var +-*/=: Target cell not found uid=", targetAddress);
    if (!run.Comma()) return TableCommandRun::kFailed;
    CellValue value;
    CellAddress sourceAddress;
    // Value fills both value and sourceAddress; only the indirect source form resolves
    // sourceAddress.
    if (!run.Value(value, sourceAddress)) return TableCommandRun::kFailed;

    if (indirectTarget) {
        CellAddress resolved;
        run.set.ResolveAddress(resolved, targetAddress);
        targetAddress = resolved;
    }
    if (indirectSource) {
        CellAddress resolved;
        run.set.ResolveAddress(resolved, sourceAddress);
        sourceAddress = resolved;
        // With an indirect source, the parsed value is replaced by the cell at the resolved
        // address.
        value = run.set.GetCell(sourceAddress);
    }
    CellValue& target = run.set.GetCell(targetAddress);
    // A direct source is not checked here; only a resolved one must name an existing cell.
    const bool sourceMissing = indirectSource && run.set.GetCell(sourceAddress).IsEmptyValue();
    // The target is looked up again because indirection may point it at a missing cell. Either
    // failure logs both addresses and stops the command.
    if (target.IsEmptyValue() || sourceMissing) {
        char op1[CellAddress::kTextSize], op2[CellAddress::kTextSize];
        targetAddress.Format(op1);
        sourceAddress.Format(op2);
        g_ObjectLog << "Indirektionsfehler bei Zuweisung. Op1:" << op1 << " Op2:" << op2 << " - Abbruch!\n";
        return TableCommandRun::kFailed;
    }
    switch (operation) {
    case Operation::Assign:
        target = value;
        break;
    case Operation::Add:
        target += value;
        break;
    case Operation::Subtract:
        target -= value;
        break;
    case Operation::Divide:
        target /= value;
        break;
    case Operation::Multiply:
        target *= value;
        break;
    case Operation::IncrementMax:
        // e.g. target 3 and value 5 give 4; target 7 and value 5 give 5.
        if (target < value)
            target.Increment();
        else
            target = value;
        break;
    case Operation::DecrementMin:
        // e.g. target 7 and value 5 give 6; target 3 and value 5 give 5.
        if (target > value)
            target.Decrement();
        else
            target = value;
        break;
    }
    return TableCommandRun::kOk;
}

} // namespace

int32_t Inkrementiere(TableCommandRun& run) {
    return Step(run, true);
}
int32_t Dekrementiere(TableCommandRun& run) {
    return Step(run, false);
}

// Each command below is one fixed choice of operation and of a direct or indirect target and
// source.
int32_t Gleich(TableCommandRun& run) {
    return Assign(run, Operation::Assign, false, false);
}
int32_t PlusGleich(TableCommandRun& run) {
    return Assign(run, Operation::Add, false, false);
}
int32_t MinusGleich(TableCommandRun& run) {
    return Assign(run, Operation::Subtract, false, false);
}
int32_t DurchGleich(TableCommandRun& run) {
    return Assign(run, Operation::Divide, false, false);
}
int32_t MalGleich(TableCommandRun& run) {
    return Assign(run, Operation::Multiply, false, false);
}
int32_t InkrementiereMax(TableCommandRun& run) {
    return Assign(run, Operation::IncrementMax, false, false);
}
int32_t DekrementiereMin(TableCommandRun& run) {
    return Assign(run, Operation::DecrementMin, false, false);
}
int32_t VarGleichVarInd(TableCommandRun& run) {
    return Assign(run, Operation::Assign, false, true);
}
int32_t VarIndGleichVar(TableCommandRun& run) {
    return Assign(run, Operation::Assign, true, false);
}
int32_t VarIndGleichVarInd(TableCommandRun& run) {
    return Assign(run, Operation::Assign, true, true);
}
int32_t VarIndPlusGleich(TableCommandRun& run) {
    return Assign(run, Operation::Add, true, false);
}
int32_t VarIndMinusGleich(TableCommandRun& run) {
    return Assign(run, Operation::Subtract, true, false);
}
int32_t VarIndDurchGleich(TableCommandRun& run) {
    return Assign(run, Operation::Divide, true, false);
}
int32_t VarIndMalGleich(TableCommandRun& run) {
    return Assign(run, Operation::Multiply, true, false);
}

int32_t AnzahlZeilen(TableCommandRun& run) {
    const CellAddress targetAddress = run.Address();
    CellValue& target = run.set.GetCell(targetAddress);
    if (target.IsEmptyValue())
        return run.NotFound(": tk_anzahlzeilen: Target Cell not found uid=", targetAddress);
    // Only a non-text target can take a row count; a text cell is reported as an error.
    if (target.GetType() == CellValue::kText)
        return run.set.ReportError("Anzahl Zeilen einer Spalte holen: Target Cell is not long");
    if (!run.Comma()) return TableCommandRun::kFailed;
    const CellAddress columnAddress = run.Address();
    TableColumn& column = run.set.GetColumnAt(columnAddress);
    // GetColumnAt gives an empty column when the address names none; this is checked before any
    // row is read.
    if (column.IsEmptyColumn())
        return run.NotFound(": Anzahl Zeilen einer Spalte holen: Source column not found uid=",
                            columnAddress);
    const int32_t last = column.GetLastRowIndex();
    // The count keeps the target's own type: a float target gets it as a float, any other non-text
    // target as a long.
    if (target.GetType() == CellValue::kFloat)
        target.SetFloat(static_cast<float>(static_cast<uint32_t>(last)));
    else
        target.SetLong(last);
    return TableCommandRun::kOk;
}

int32_t GetIndex(TableCommandRun& run) {
    CellAddress targetAddress, columnAddress;
    // This command parses with ParseAddress and Skip, and fails at once without a report on a bad
    // address or a missing comma.
    if (!run.ParseAddress(targetAddress) || !run.Skip(TT_COMMA)) return TableCommandRun::kFailed;
    if (!run.ParseAddress(columnAddress) || !run.Skip(TT_COMMA)) return TableCommandRun::kFailed;
    CellValue value;
    CellAddress valueAddress;
    // The searched value is a cell when an address follows, otherwise a string, integer or float
    // literal; any other token fails without a report.
    if (run.ParseAddress(valueAddress)) {
        if (run.set.GetCell(valueAddress).IsEmptyValue()) return TableCommandRun::kFailed;
        value = run.set.GetCell(valueAddress);
    } else {
        switch (run.Type()) {
        case TT_STRING:
            value.SetText(run.Text());
            break;
        case TT_INTEGER:
            // Integers are taken from the token table, while floats are parsed from the token text
            // with atof.
            value.SetLong(TokenTable::Lookup(**run.pos).GetLong());
            break;
        case TT_FLOAT:
            value.SetFloat(static_cast<float>(std::atof(run.Text())));
            break;
        default:
            return TableCommandRun::kFailed;
        }
        // Only the literal branch steps past its token here.
        ++*run.pos;
    }
    CellValue& target = run.set.GetCell(targetAddress);
    if (target.IsEmptyValue())
        return run.NotFound(": tk_getindex - Cell1 nicht gefunden uid=", targetAddress);
    TableColumn& column = run.set.GetColumnAt(columnAddress);
    if (column.IsEmptyColumn())
        return run.NotFound(": tk_getindex - column2 nicht gefunden uid=", columnAddress);
    // -1 stays when no row matches; otherwise the first matching row is stored.
    target.SetLong(-1);
    // Rows are searched from 1 up to the last row index inclusive, so row 0 is never compared.
    for (int32_t row = 1; row <= column.GetLastRowIndex(); ++row) {
        if (column.GetCell(row) == value) {
            target.SetLong(row);
            break;
        }
    }
    return TableCommandRun::kOk;
}

} // namespace NVQ::TableCommands
