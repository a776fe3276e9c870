#include "model/SearchHit.h"
