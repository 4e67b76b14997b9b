#pragma once

#include <QString>
#include <exception>

// The error code that errorText shows for any failure of a request or of
// the work around it: an ApiException gives its own code, an answer that
// does not have its record's shape "invalid_response", a transfer that
// broke off after the headers "network", anything else "unknown". Pages
// hand every failure here instead of writing their own catch ladders.
QString failureCode(std::exception_ptr failure);

// Whether the failure is an answer that does not have its record's shape
// (MalformedAnswer): pages apply nothing of such an answer and say nothing.
bool isMalformed(std::exception_ptr failure);

// The HTTP status of a server's refusal (an ApiException), or 0 for any
// other failure: for the few refusals a page reads as an answer ("not
// supported" on 404).
int failureStatus(std::exception_ptr failure);

// Whether the failure is a server's refusal (an ApiException).
bool isRefusal(std::exception_ptr failure);
