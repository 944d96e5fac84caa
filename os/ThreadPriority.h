// Scheduling priority of one thread of this process.
#pragma once

// The toolkit's seven thread priorities, from idle to time critical.
enum TThreadPriority { tpIdle, tpLowest, tpLower, tpNormal, tpHigher, tpHighest, tpTimeCritical };

// The system's id of the calling thread.
long CurrentThreadSystemId();

// Gives the thread the scheduling weight that stands for the priority. False
// where the system refuses (raising a priority needs privileges).
bool ApplyThreadPriority(long threadId, TThreadPriority priority);
