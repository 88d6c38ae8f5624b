#include "sales/dmmovped.h"
