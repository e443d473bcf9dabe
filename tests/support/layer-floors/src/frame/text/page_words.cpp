#include "frame/dispatcher.h"
#include "frame/document/page_record.h"
#include "frame/view/page_layout.h"
