// The time a host passes to f0r_update, in seconds. frei0r asks for seconds, and MLT and
// GStreamer pass them; ffmpeg's frei0r source and filter (libavfilter) pass milliseconds. The
// plugins tell the two apart by where the call comes from.
#pragma once

namespace vek::frei0r {

// `time` as f0r_update got it from code at `caller` (a return address into the host).
double HostSeconds(double time, const void* caller);

}  // namespace vek::frei0r
