#include "shell/shell_state.hpp"

namespace vessantor {

std::string_view ErrorMessage(ErrorCode code) {
    switch (code) {
        case ErrorCode::NoError: return "";
        case ErrorCode::OutOfMemory: return "Not enough memory avaible";
        case ErrorCode::DiskError: return "Error at disk access";
        case ErrorCode::NotOwnPcx: return "Not an original PCX File";
        case ErrorCode::NotOwnParamFile: return "Not an original PLM File";
        case ErrorCode::NoVesa: return "No VESA support";
        case ErrorCode::ModeUnsupported: return "This VESA mode will not supported by hardware";
        case ErrorCode::NoXmsMemory: return "Not enough XMS memory for this function";
    }
    return "Unknown Error ! ";
}

}  // namespace vessantor
