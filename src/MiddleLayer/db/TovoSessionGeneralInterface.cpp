#include "db/TovoSessionGeneralInterface.h"

TovoSessionGeneralInterface::~TovoSessionGeneralInterface() = default;
