// The elapsed-time text of the export run: the time between two wall-clock
// texts of the form HH:MM:SS, as HH:MM:SS again.
#pragma once

#include <string>
#include <string_view>

namespace quellar::app {

/// The time from `start` to `end`, both "HH:MM:SS", as "HH:MM:SS". An end
/// earlier than the start means the run passed midnight (a day is added);
/// hours wrap at 24, so 25 hours read as 01:00:00.
std::string ElapsedTime(std::string_view start, std::string_view end);

}  // namespace quellar::app
