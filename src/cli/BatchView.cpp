#include "BatchView.h"
