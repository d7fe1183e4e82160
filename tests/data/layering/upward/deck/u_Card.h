#pragma once

#include "foundation/u_Counter.h"
