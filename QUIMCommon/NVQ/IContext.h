#pragma once
// The context that parsers hand on to their members' Extract: the script context of a running script, or
// null when there is none. Script contexts derive from it.
namespace NVQ {

class IContext {
public:
    virtual ~IContext() = default;
};

} // namespace NVQ
