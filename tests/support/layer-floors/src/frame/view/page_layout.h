#pragma once
#include "frame/document/page_record.h"
