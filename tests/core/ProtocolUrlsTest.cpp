// Building what the app sends to the server: action URLs with their cache busters, the URL
// first filter, the server's name in status texts, and the POST bodies with their content
// types.
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "model/JsonFields.h"
#include "protocol/ApiRequests.h"
#include "protocol/ApiUrls.h"
#include "protocol/ServerName.h"

namespace kestrin::protocol {
namespace {

constexpr std::string_view base = "https://kestrin.example/site";

TEST(ProtocolUrls, EveryActionIsTheBaseUrlFollowedByItsPathAndQuery) {
    const std::int64_t cb = 1718000000123;
    EXPECT_EQ(loginUrl(base), "https://kestrin.example/site/api.php?action=login");
    EXPECT_EQ(tokenLoginUrl(base), "https://kestrin.example/site/api.php?action=token_login");
    EXPECT_EQ(projectDataUrl(base, 42, cb),
              "https://kestrin.example/site/api.php?action=get_project_data&user_id=42"
              "&_cb=1718000000123");
    EXPECT_EQ(teamUsersUrl(base), "https://kestrin.example/site/api.php?action=get_users");
    EXPECT_EQ(drawingAnnotationUrl(base, 7, cb),
              "https://kestrin.example/site/api.php?action=get_drawing_annotation&drawing_id=7"
              "&_cb=1718000000123");
    EXPECT_EQ(saveAnnotationUrl(base),
              "https://kestrin.example/site/api.php?action=save_annotation");
    EXPECT_EQ(appVersionUrl(base, cb),
              "https://kestrin.example/site/api.php?action=check_app_version&_cb=1718000000123");
}

TEST(ProtocolUrls, IdsAreWrittenInPlainDecimalAcrossTheWholeRange) {
    constexpr auto min = std::numeric_limits<std::int64_t>::min();
    constexpr auto max = std::numeric_limits<std::int64_t>::max();
    EXPECT_EQ(projectDataUrl("http://h", -5, 0),
              "http://h/api.php?action=get_project_data&user_id=-5&_cb=0");
    EXPECT_EQ(drawingAnnotationUrl("http://h", max, min),
              "http://h/api.php?action=get_drawing_annotation&drawing_id=9223372036854775807"
              "&_cb=-9223372036854775808");
    // A digit-group separator from the process locale would break the query.
    EXPECT_EQ(projectDataUrl("http://h", 1234567, 0),
              "http://h/api.php?action=get_project_data&user_id=1234567&_cb=0");
}

TEST(ProtocolUrls, PackageUrlKeepsAServerVersionNameInsideItsQueryValue) {
    EXPECT_EQ(appPackageUrl(base, "1.4.2"),
              "https://kestrin.example/site/KestrinDrawings.ipa?v=1.4.2");
    EXPECT_EQ(appPackageUrl(base, "2.0-beta_1~rc"),
              "https://kestrin.example/site/KestrinDrawings.ipa?v=2.0-beta_1~rc");
    EXPECT_EQ(appPackageUrl("http://h", "1.0&x=1#frag /?%"),
              "http://h/KestrinDrawings.ipa?v=1.0%26x%3D1%23frag%20%2F%3F%25");
    EXPECT_EQ(appPackageUrl("http://h", "\xC3\xA9"), "http://h/KestrinDrawings.ipa?v=%C3%A9");
}

TEST(ProtocolUrls, FirstFilterWantsAnHttpSchemeAndAHost) {
    struct Case {
        std::string_view url;
        bool accepted;
    };
    const Case cases[] = {
        {"https://kestrin.example/api.php?action=login", true},
        {"http://10.0.0.2:8080/api.php", true},
        {"HTTPS://Kestrin.Example", true},
        {"https://user:pw@host/x", true},
        {"https://[::1]:8443/api.php", true},
        {"https:///api.php?action=login", false},  // base URL stored from empty input
        {"https://", false},
        {"https://:8080/x", false},
        {"https://user@/x", false},
        {"https://?action=login", false},
        {"https://[]/x", false},
        {"ftp://host/api.php", false},
        {"httpsx://host", false},
        {"host/api.php", false},
        {"", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(hasHttpSchemeAndHost(c.url), c.accepted) << c.url;
    }
}

TEST(ServerName, IsTheHostWithAPortOnlyWhenItIsNotTheSchemesDefault) {
    struct Case {
        std::string_view baseUrl;
        std::optional<std::string> name;
    };
    const Case cases[] = {
        {"http://127.0.0.1:38433", "127.0.0.1:38433"},
        {"http://drawings.example:80", "drawings.example"},
        {"https://drawings.example:443", "drawings.example"},
        {"http://drawings.example:443", "drawings.example:443"},
        {"https://drawings.example:80", "drawings.example:80"},
        {"https://drawings.example:", "drawings.example"},
        {"https://Drawings.EXAMPLE.com/kestrin/site/", "drawings.example.com"},
        {"HTTPS://host.example:8443/api?x=1#top", "host.example:8443"},
        {"http://[::1]:8080", "[::1]:8080"},
        {"https://[2001:DB8::1]/site", "[2001:db8::1]"},
        {"https://robin:secret@host.example:8443", "host.example:8443"},  // never the password
        {"https://b\xC3\xBCro.example", "b\xC3\xBCro.example"},
        // Typed without a scheme: the stored form's "https://".
        {"  drawings.example:8443/site \n", "drawings.example:8443"},
        {"drawings.example", "drawings.example"},
        // No readable server: the caller names the service instead.
        {"", std::nullopt},
        {"https://", std::nullopt},
        {"http://:8080", std::nullopt},
        {"https://[]", std::nullopt},
        {"https://[::1", std::nullopt},
        {"https://host.example:99999", std::nullopt},
        {"https://host.example:0", std::nullopt},
        {"https://host.example:http", std::nullopt},
        {"not a url", std::nullopt},
        {"https://host<script>", std::nullopt},
        {"ftp://files.example", std::nullopt},
        {"httpx://host.example", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(serverName(c.baseUrl), c.name) << c.baseUrl;
}

Json parsedBody(const PostBody& body) {
    auto value = parseJsonText(body.json);
    EXPECT_TRUE(value && value->is_object()) << body.json;
    return value.value_or(Json());
}

TEST(ProtocolRequests, LoginTrimsTheAddressButSendsThePasswordAsTyped) {
    const PostBody body = loginRequestBody(" \t eng@kestrin.example\r\n", "  p\"w \n");
    EXPECT_EQ(body.contentType, "application/json; charset=utf-8");
    EXPECT_EQ(parsedBody(body),
              Json({{"email", "eng@kestrin.example"}, {"password", "  p\"w \n"}}));
    EXPECT_EQ(
        parsedBody(loginRequestBody("eng@kestrin.example", "pw", "install-1")),
        Json({{"email", "eng@kestrin.example"}, {"password", "pw"}, {"device_id", "install-1"}}));
}

TEST(ProtocolRequests, TokenLoginSendsTheTokenAsPlainJson) {
    const PostBody body = tokenLoginRequestBody("tok\"en");
    EXPECT_EQ(body.contentType, "application/json");
    EXPECT_EQ(parsedBody(body), Json({{"token", "tok\"en"}}));
    EXPECT_EQ(parsedBody(tokenLoginRequestBody("t", "install-1")),
              Json({{"token", "t"}, {"device_id", "install-1"}}));
}

TEST(ProtocolRequests, SaveCarriesTheDocumentAsTextAndTheScaleOnlyWhenPositive) {
    const std::string document = R"({"version":1,"pages":{"1":{"pins":[]}}})";
    const PostBody body =
        saveAnnotationRequestBody(42, "data:image/png;base64,AAAA", document, 12.5, 7);
    EXPECT_EQ(body.contentType, "application/json; charset=utf-8");
    const Json sent = parsedBody(body);
    EXPECT_EQ(sent, Json({{"drawing_id", 42},
                          {"annotated_path", "data:image/png;base64,AAAA"},
                          {"annotations_data", document},
                          {"user_id", 7},
                          {"scale_ratio", 12.5}}));
    EXPECT_TRUE(sent["annotations_data"].is_string());

    const std::optional<double> noScale[] = {
        std::nullopt, 0.0, -0.0, -3.0, std::nan(""), std::numeric_limits<double>::infinity()};
    for (const auto& scale : noScale) {
        const Json without = parsedBody(saveAnnotationRequestBody(1, "", "{}", scale, 2));
        EXPECT_FALSE(without.contains("scale_ratio")) << without;
        EXPECT_EQ(without.size(), 4u);
    }
}

TEST(ProtocolRequests, SaveCarriesTheBaseRevisionOnlyWhenGiven) {
    EXPECT_FALSE(
        parsedBody(saveAnnotationRequestBody(1, "", "{}", 2.0, 7)).contains("base_revision"));
    for (const std::int64_t revision :
         {std::int64_t{0}, std::int64_t{12}, std::numeric_limits<std::int64_t>::max()}) {
        const Json sent = parsedBody(saveAnnotationRequestBody(1, "", "{}", 2.0, 7, revision));
        ASSERT_TRUE(sent["base_revision"].is_number_integer()) << sent;
        EXPECT_EQ(sent["base_revision"].get<std::int64_t>(), revision);
        EXPECT_EQ(sent.size(), 6u);
    }
}

}  // namespace
}  // namespace kestrin::protocol
