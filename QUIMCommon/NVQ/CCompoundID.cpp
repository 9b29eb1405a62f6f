/*
 * Reads the leading number of a compound id's name through TextToLong.
 */
#include "QUIMCommon/NVQ/CCompoundID.h"

#include "QUIMCommon/NVQ/TextNumbers.h"

namespace NVQ {

int32_t CCompoundID::NumericId(const std::string& name) {
    return TextToLong(name.c_str());
}

} // namespace NVQ
