; LED on RB0 blinks on the internal 4 MHz oscillator; the blink pattern (on/off
; lengths in units of 50 ms) is read from the data EEPROM, the IDs carry 1.2.3.4.
; Build: gpasm -p16f628a blink16f628a.asm
        #include <p16f628a.inc>
        errorlevel -302         ; bank bits are set by hand
        __config _CP_OFF & _CPD_OFF & _LVP_OFF & _BOREN_ON & _MCLRE_ON & _PWRTE_ON & _WDT_OFF & _INTOSC_OSC_NOCLKOUT
        __idlocs 0x1234

        cblock  0x20
          index
          ticks
          count1
          count2
        endc

        org     0x000
start   movlw   0x07
        movwf   CMCON           ; comparators off, port A digital
        bsf     STATUS, RP0
        clrf    TRISB           ; port B outputs
        bcf     STATUS, RP0
        clrf    PORTB
        clrf    index
loop    movf    index, w
        call    eeread
        movwf   ticks
        movf    ticks, f
        btfsc   STATUS, Z       ; 0 ends the pattern: start again
        goto    restart
        movlw   0x01
        xorwf   PORTB, f        ; toggle RB0
wait    call    wait50
        decfsz  ticks, f
        goto    wait
        incf    index, f
        goto    loop
restart clrf    index
        bcf     PORTB, 0
        goto    loop

; EEPROM byte at address W into W
eeread  bsf     STATUS, RP0
        movwf   EEADR
        bsf     EECON1, RD
        movf    EEDATA, w
        bcf     STATUS, RP0
        return

; about 50 ms at 1 us per instruction
wait50  movlw   d'65'
        movwf   count2
w2      clrf    count1
w1      decfsz  count1, f
        goto    w1
        decfsz  count2, f
        goto    w2
        return

; the pattern: short, short, long, pause
        org     0x2100
        de      d'2', d'4', d'2', d'4', d'10', d'20', 0

        end
