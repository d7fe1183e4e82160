#pragma once

// Reaches into a higher floor: the layering check must refuse this file.
#include "deck/u_Card.h"
