// The run control's stop test for a run without the library's input.
#include "display/run_control.h"

namespace {

bool request_stops(void* control)
{
    return static_cast<RunControl*>(control)->quit_requested;
}

}  // namespace

CancelTest stop_on_request(RunControl* control)
{
    return CancelTest{request_stops, control};
}
