#include "QUIMCommon/NVQ/CScriptContext.h"

#include "QUIMCommon/NVQ/CF_NDDataSet.h"
#include "QUIMCommon/NVQ/ContextCellReader.h"

#include <new>

namespace NVQ {

namespace {
// The property parsers read cells through the context as soon as script contexts exist in the program.
const bool s_cellReaderInstalled = (SetContextCellReader(&ReadScriptContextCell), true);
} // namespace

CScriptContext* CScriptContext::Clone() const {
    return new (std::nothrow) CScriptContext(*this);
}

void CScriptContext::Insert(CF_NamedObject* object) {
    if (object) m_objects.insert(object);
}

CF_NDDataSet* CScriptContext::FindDataSet() const {
    for (CF_NamedObject* object : m_objects)
        if (auto* dataSet = dynamic_cast<CF_NDDataSet*>(object)) return dataSet;
    return nullptr;
}

float ReadScriptContextCell(IContext* context, const CellAddress& address) {
    const auto* scriptContext = dynamic_cast<const CScriptContext*>(context);
    if (!scriptContext) return 0.0f;
    CF_NDDataSet* dataSet = scriptContext->FindDataSet();
    if (!dataSet) return 0.0f;
    // A missing cell is the shared empty value, which reads as 0.
    return dataSet->GetCell(address).GetFloat();
}

} // namespace NVQ
