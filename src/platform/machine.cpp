#include "platform/machine.hpp"

namespace vessantor {

Machine::Machine(HardwareProfile profile) : profile_(profile) {}

}  // namespace vessantor
