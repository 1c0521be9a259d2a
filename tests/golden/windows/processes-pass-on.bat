@mora-test-tool args %*
