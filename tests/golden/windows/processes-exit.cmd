@exit /b 7
