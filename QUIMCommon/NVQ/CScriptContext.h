#pragma once
// The context of a running script: the objects that a parser may consult while it parses a statement's
// operands. A script step puts the project's data set into it, and the vector property reads cells named
// as table:column:row through it.
#include "QUIMCommon/NVQ/CellAddress.h"
#include "QUIMCommon/NVQ/IContext.h"

#include <cstdint>
#include <set>

namespace NVQ {

class CF_NamedObject;
class CF_NDDataSet;

class CScriptContext : public IContext {
public:
    CScriptContext() = default;
    CScriptContext(const CScriptContext&) = default;
    CScriptContext& operator=(const CScriptContext&) = default;
    // Releases the set only; the objects are not owned.
    ~CScriptContext() override = default;

    // A new context with the same word and the same objects, or null when memory runs out.
    virtual CScriptContext* Clone() const;

    // Adds an object (not owned); a null pointer or an object already there changes nothing.
    void Insert(CF_NamedObject* object);
    // The objects, ordered by address.
    const std::set<CF_NamedObject*>& GetObjects() const { return m_objects; }
    // The first object in the set that is a data set, or null.
    CF_NDDataSet* FindDataSet() const;

    // A word with no reader; 0 when created.
    uint32_t GetWord() const { return m_word; }
    void SetWord(uint32_t word) { m_word = word; }

private:
    uint32_t m_word = 0;
    std::set<CF_NamedObject*> m_objects;
};

// The float value (GetFloat) of the cell at the address in the data set of a script context; 0 when the
// context is not a script context, holds no data set, or the cell is missing. The vector property reads
// its cell components through it.
float ReadScriptContextCell(IContext* context, const CellAddress& address);

} // namespace NVQ
