#include "report/ReportWindow.h"

ReportWindow* ActiveWindow = nullptr;
