/*
 * Turns a playback problem into a JSON object: the two value overloads map an empty optional to an
 * explicit null, and toJson writes every field, known or not.
 */
#include "playback/problem_report.h"
#include "core/net/json_body.h"

namespace {

JsonBody value(const std::optional<QString> &text)
{
    // Both branches are spelled as JsonBody because the conditional operator needs one common
    // type.
    return text ? JsonBody(text->toStdString()) : JsonBody(nullptr);
}

JsonBody value(const std::optional<int> &number)
{
    return number ? JsonBody(*number) : JsonBody(nullptr);
}

} // namespace

JsonBody ProblemReport::toJson() const
{
    JsonBody body = JsonBody::object();
    body["itemId"] = itemId.toStdString();
    body["fileId"] = value(fileId);
    body["title"] = title.toStdString();
    body["kind"] = problemKindName(kind).toStdString();
    body["method"] = value(method);
    body["videoCodec"] = value(videoCodec);
    body["width"] = value(width);
    body["height"] = value(height);
    body["decoder"] = value(decoder);
    body["droppedFrames"] = value(droppedFrames);
    body["totalFrames"] = value(totalFrames);
    body["action"] = problemActionName(action).toStdString();
    body["detail"] = value(detail);
    return body;
}
